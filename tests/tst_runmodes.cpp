// The entry routine's run modes, as the host starts them: real processes of Vexilo.scr on a
// virtual X server of their own with two screens, watched and ended through X.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

struct Window
{
    xcb_window_t id = 0;
    int screen = -1;
    QRect geometry;
};

class Display
{
public:
    ~Display()
    {
        if (pConnection)
            xcb_disconnect(pConnection);
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
    }

    bool start()
    {
        xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24",
                            "-screen", "1", "1024x768x24"});
        if (!xvfb.waitForStarted(10000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && xvfb.waitForReadyRead(10000))
            number += xvfb.readAllStandardOutput();
        sName = ":" + QString::fromLatin1(number.trimmed());
        pConnection = xcb_connect(qPrintable(sName), nullptr);
        return pConnection && !xcb_connection_has_error(pConnection);
    }

    QString name() const { return sName; }
    xcb_connection_t *connection() const { return pConnection; }

    QVector<xcb_screen_t *> screens() const
    {
        QVector<xcb_screen_t *> list;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(pConnection)); it.rem; xcb_screen_next(&it))
            list << it.data;
        return list;
    }

    // The mapped children of a window, with their geometry.
    QVector<Window> children(xcb_window_t parent, int screen) const
    {
        QVector<Window> list;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(pConnection, xcb_query_tree(pConnection, parent), nullptr);
        if (!tree)
            return list;
        const xcb_window_t *ids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                pConnection, xcb_get_window_attributes(pConnection, ids[i]), nullptr);
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, ids[i]), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                list << Window{ids[i], screen, QRect(geometry->x, geometry->y, geometry->width, geometry->height)};
            free(attributes);
            free(geometry);
        }
        free(tree);
        return list;
    }

    QVector<Window> topLevels() const
    {
        QVector<Window> list;
        const QVector<xcb_screen_t *> all = screens();
        for (int i = 0; i < all.size(); ++i)
            list += children(all.at(i)->root, i);
        return list;
    }

    xcb_window_t createHost(const QSize &size)
    {
        xcb_screen_t *screen = screens().first();
        const xcb_window_t id = xcb_generate_id(pConnection);
        const uint32_t values[] = {screen->black_pixel};
        xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, id, screen->root, 10, 10, size.width(),
                          size.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL, values);
        xcb_map_window(pConnection, id);
        xcb_flush(pConnection);
        return id;
    }

    void destroy(xcb_window_t id)
    {
        xcb_destroy_window(pConnection, id);
        xcb_flush(pConnection);
    }

    void pressButton(const Window &window)
    {
        xcb_button_press_event_t event = {};
        event.response_type = XCB_BUTTON_PRESS;
        event.detail = 1;
        event.root = screens().at(window.screen)->root;
        event.event = window.id;
        event.event_x = 10;
        event.event_y = 10;
        event.same_screen = 1;
        xcb_send_event(pConnection, 0, window.id, XCB_EVENT_MASK_BUTTON_PRESS, reinterpret_cast<const char *>(&event));
        xcb_flush(pConnection);
    }

    void requestClose(const Window &window)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window.id;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(pConnection, 0, window.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(pConnection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(pConnection, xcb_intern_atom(pConnection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    QProcess xvfb;
    QString sName;
    xcb_connection_t *pConnection = nullptr;
};

} // namespace

class tst_RunModes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mode_data();
    void mode();
    void previewWithoutHandle();
    void cleanup();

private:
    bool startProgram(QProcess &process, const QStringList &arguments);

    Display display;
    QTemporaryDir directory;
    xcb_window_t hHost = 0;
};

void tst_RunModes::cleanup()
{
    if (hHost)
        display.destroy(hHost);
    hHost = 0;
}

void tst_RunModes::initTestCase()
{
    QVERIFY(directory.isValid());
    QVERIFY(QFile::copy(VEXILO_EXECUTABLE, directory.filePath("Vexilo.scr")));
    QVERIFY(display.start());
    QCOMPARE(display.screens().size(), 2);
}

bool tst_RunModes::startProgram(QProcess &process, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(directory.filePath("Vexilo.scr"), arguments);
    return process.waitForStarted(10000);
}

void tst_RunModes::mode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mode");
    const QString host = "{host}";
    QTest::newRow("/s") << QStringList{"/s"} << "screensaver";
    QTest::newRow("/S") << QStringList{"/S"} << "screensaver";
    QTest::newRow("-s") << QStringList{"-s"} << "screensaver";
    QTest::newRow("xs") << QStringList{"xs"} << "screensaver";
    QTest::newRow("/s 1234") << QStringList{"/s", "1234"} << "screensaver";
    QTest::newRow("-style fusion /s") << QStringList{"-style", "fusion", "/s"} << "screensaver";
    QTest::newRow("s") << QStringList{"s"} << "settings";
    QTest::newRow("none") << QStringList{} << "settings";
    QTest::newRow("/c") << QStringList{"/c"} << "settings";
    QTest::newRow("/c:1234") << QStringList{"/c:1234"} << "settings";
    QTest::newRow("/a") << QStringList{"/a"} << "settings";
    // Long s: its lower case is itself, above U+00FF, so it is no switch at all.
    QTest::newRow("/\u017F") << QStringList{QString::fromUtf8("/\u017F")} << "settings";
    QTest::newRow("/p host") << QStringList{"/p", host} << "preview";
    QTest::newRow("/P host") << QStringList{"/P", host} << "preview";
    QTest::newRow("/p host 5678") << QStringList{"/p", host, "5678"} << "preview";
}

void tst_RunModes::mode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mode);

    xcb_window_t host = 0;
    if (mode == "preview") {
        host = hHost = display.createHost(QSize(152, 112));
        arguments.replaceInStrings("{host}", QString::number(host));
    }
    QProcess process;
    QVERIFY(startProgram(process, arguments));

    if (mode == "screensaver") {
        // One full-screen window on each screen.
        QVector<Window> windows;
        QTRY_VERIFY_WITH_TIMEOUT((windows = display.topLevels()).size() == 2, 15000);
        std::sort(windows.begin(), windows.end(), [](const Window &a, const Window &b) { return a.screen < b.screen; });
        QCOMPARE(windows.at(0).screen, 0);
        QCOMPARE(windows.at(0).geometry, QRect(0, 0, 800, 600));
        QCOMPARE(windows.at(1).screen, 1);
        QCOMPARE(windows.at(1).geometry, QRect(0, 0, 1024, 768));
        display.pressButton(windows.at(1));
    } else if (mode == "settings") {
        QVector<Window> windows;
        QTRY_VERIFY_WITH_TIMEOUT((windows = display.topLevels()).size() == 1, 15000);
        QCOMPARE(windows.at(0).screen, 0);
        QVERIFY(windows.at(0).geometry.width() < 800);
        display.requestClose(windows.at(0));
    } else {
        QVector<Window> inside;
        QTRY_VERIFY_WITH_TIMEOUT((inside = display.children(host, 0)).size() == 1, 15000);
        QCOMPARE(inside.at(0).geometry, QRect(0, 0, 152, 112));
        QVERIFY(display.topLevels().size() == 1); // the host alone
        display.destroy(host);
        hHost = 0;
    }
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QTRY_VERIFY(display.topLevels().isEmpty());
    // The camera backend is complete: without a camera it finds none, and complains of nothing missing.
    const QByteArray output = process.readAll();
    QVERIFY2(!output.contains("is missing"), output.constData());
}

void tst_RunModes::previewWithoutHandle()
{
    QProcess process;
    QVERIFY(startProgram(process, {"/p"}));
    QVERIFY(process.waitForFinished(15000));
    QVERIFY(process.exitCode() != 0);
    QVERIFY(display.topLevels().isEmpty());
}

QTEST_GUILESS_MAIN(tst_RunModes)
#include "tst_runmodes.moc"
