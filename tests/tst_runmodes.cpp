// The entry routine's run modes, as the host starts them: real processes of Vexilo.scr on a
// virtual X server of their own with two screens, watched and ended through X.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "childoutput.h"
#include "programcopy.h"
#include "virtualdisplay.h"

#include <xcb/xcb.h>

// Each row of mode() starts one process, waits for the windows its mode should open, ends it the
// way a user or host would, and then expects exit code 0 and an empty display.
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
    // Returns whether the process started within 10 seconds. The display must be running already,
    // since its name goes into the child's environment.
    bool startProgram(QProcess &process, const QStringList &arguments);

    VirtualDisplay display;
    QTemporaryDir directory;
    // The preview's host window while it exists, otherwise 0.
    xcb_window_t hHost = 0;
};

// Runs after each data row too. A failed check returns from mode() at once, so the host window may
// still be there and would count as a top-level window in the next row.
void tst_RunModes::cleanup()
{
    if (hHost)
        display.view().destroy(hHost);
    hHost = 0;
}

void tst_RunModes::initTestCase()
{
    QVERIFY(directory.isValid());
    QVERIFY(!copyProgram(directory.path()).isEmpty());
    QVERIFY(display.start());
    QCOMPARE(display.screens().size(), 2);
}

bool tst_RunModes::startProgram(QProcess &process, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    // Lets the child read its arguments as UTF-8, which the row with the long s depends on.
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    // Both output channels arrive as one, so the search for a complaint in mode() covers standard
    // error as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(directory.filePath("Vexilo.scr"), arguments);
    return process.waitForStarted(10000);
}

void tst_RunModes::mode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mode");
    // The host window does not exist yet when the rows are built; mode() puts its decimal id in
    // place of this mark.
    const QString host = "{host}";
    QTest::newRow("/s") << QStringList{"/s"} << "screensaver";
    QTest::newRow("/S") << QStringList{"/S"} << "screensaver";
    QTest::newRow("-s") << QStringList{"-s"} << "screensaver";
    // The character before the letter need not be a slash or dash, but there must be one: a bare
    // "s" gives the settings.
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
        host = hHost = display.view().createWindow(QSize(152, 112));
        arguments.replaceInStrings("{host}", QString::number(host));
    }
    QProcess process;
    QVERIFY(startProgram(process, arguments));

    if (mode == "screensaver") {
        // One full-screen window on each screen.
        QVector<Window> windows;
        // The assignment inside the condition keeps the list of the last try for the checks below.
        QTRY_VERIFY_WITH_TIMEOUT((windows = display.topLevels()).size() == 2, 15000);
        // Sorted so that the checks do not depend on the order in which the windows are listed.
        std::sort(windows.begin(), windows.end(), [](const Window &a, const Window &b) { return a.screen < b.screen; });
        QCOMPARE(windows.at(0).screen, 0);
        QCOMPARE(windows.at(0).geometry, QRect(0, 0, 800, 600));
        QCOMPARE(windows.at(1).screen, 1);
        QCOMPARE(windows.at(1).geometry, QRect(0, 0, 1024, 768));
        // A press on one screen's window must end the whole process, the other screen's window
        // included.
        display.pressButton(windows.at(1));
    } else if (mode == "settings") {
        QVector<Window> windows;
        QTRY_VERIFY_WITH_TIMEOUT((windows = display.topLevels()).size() == 1, 15000);
        QCOMPARE(windows.at(0).screen, 0);
        // Narrower than the 800 pixels of screen 0, so not a full-screen window.
        QVERIFY(windows.at(0).geometry.width() < 800);
        display.requestClose(windows.at(0));
    } else {
        QVector<Window> inside;
        QTRY_VERIFY_WITH_TIMEOUT((inside = display.children(host, 0)).size() == 1, 15000);
        // The preview fills its host exactly.
        QCOMPARE(inside.at(0).geometry, QRect(0, 0, 152, 112));
        QVERIFY(display.topLevels().size() == 1); // the host alone
        // Losing its host is what must end the preview. The id is cleared next so that cleanup()
        // does not destroy the window again.
        display.view().destroy(host);
        hHost = 0;
    }
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QTRY_VERIFY(display.topLevels().isEmpty());
    // The camera backend is complete: without a camera it finds none, and complains of nothing missing.
    const QByteArray output = passOnOutput(process);
    QVERIFY2(!output.contains("is missing"), output.constData());
}

// Without a window id the program must give up by itself, with a failure code and no window left.
void tst_RunModes::previewWithoutHandle()
{
    QProcess process;
    QVERIFY(startProgram(process, {"/p"}));
    QVERIFY(process.waitForFinished(15000));
    passOnOutput(process);
    QVERIFY(process.exitCode() != 0);
    QVERIFY(display.topLevels().isEmpty());
}

// The test process opens no windows through Qt, so it needs no display before it has started its
// own.
QTEST_GUILESS_MAIN(tst_RunModes)
#include "tst_runmodes.moc"
