// XScreenSaver's part played by the test: a window of its own, the launcher run with the
// window's id in XSCREENSAVER_WINDOW, the flag seen inside the window, then SIGTERM.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "childoutput.h"
#include "programcopy.h"

#include <xcb/xcb.h>

#include <csignal>

class tst_XScreenSaver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void launcher();
    void notAWindowId();

private:
    int litPixels(xcb_window_t window, const QSize &size);

    xcb_connection_t *pConnection = nullptr;
    xcb_screen_t *pScreen = nullptr;
    QTemporaryDir directory;
};

void tst_XScreenSaver::initTestCase()
{
    pConnection = xcb_connect(nullptr, nullptr);
    QVERIFY(pConnection && !xcb_connection_has_error(pConnection));
    pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data;
    QVERIFY(directory.isValid());
    QVERIFY(!copyProgram(directory.path()).isEmpty());
    QVERIFY(QFile::copy(VEXILO_SOURCE_DIR "/resources/xscreensaver/vexilo-xscreensaver",
                        directory.filePath("vexilo-xscreensaver")));
}

void tst_XScreenSaver::cleanupTestCase()
{
    if (pConnection)
        xcb_disconnect(pConnection);
}

int tst_XScreenSaver::litPixels(xcb_window_t window, const QSize &size)
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        pConnection,
        xcb_get_image(pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(size.width()),
                      uint16_t(size.height()), ~0u),
        nullptr);
    if (!image)
        return -1;
    const uint8_t *data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    int lit = 0;
    for (int i = 0; i + 3 < length; i += 4)
        lit += (data[i] > 40 || data[i + 1] > 40 || data[i + 2] > 40) ? 1 : 0;
    free(image);
    return lit;
}

void tst_XScreenSaver::launcher()
{
    const QByteArray settings = "[General]\nFilename=\nUseCamera=false\nContour=true\n"
                                "ContourColor=#ff0000\nContourTolerance=40\n";
    QFile file(directory.filePath("Vexilo.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();

    const QSize size(320, 240);
    const xcb_window_t window = xcb_generate_id(pConnection);
    const uint32_t values[] = {pScreen->black_pixel};
    xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, window, pScreen->root, 0, 0, uint16_t(size.width()),
                      uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    xcb_map_window(pConnection, window);
    xcb_flush(pConnection);
    QCOMPARE(litPixels(window, size), 0);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XSCREENSAVER_WINDOW", "0x" + QString::number(window, 16));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(directory.filePath("vexilo-xscreensaver"), QStringList());
    QVERIFY(process.waitForStarted());

    // The flag, lit, covers a good part of the window.
    QTRY_VERIFY_WITH_TIMEOUT(litPixels(window, size) > size.width() * size.height() / 5, 20000);
    QCOMPARE(process.state(), QProcess::Running);

    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), settings);
    file.close();
    QVERIFY(!QFile::exists(directory.filePath("Vexilo.ini.lock")));

    xcb_destroy_window(pConnection, window);
    xcb_flush(pConnection);
}

void tst_XScreenSaver::notAWindowId()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XSCREENSAVER_WINDOW", "not-a-window");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(directory.filePath("vexilo-xscreensaver"), QStringList());
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    QVERIFY(passOnOutput(process).contains("not a window id"));
}

QTEST_GUILESS_MAIN(tst_XScreenSaver)
#include "tst_xscreensaver.moc"
