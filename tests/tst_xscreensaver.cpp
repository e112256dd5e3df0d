// XScreenSaver's part played by the test: a window of its own, the launcher run with the
// window's id in XSCREENSAVER_WINDOW, the flag seen inside the window, then SIGTERM. And
// vexilo-xscreensaver-add on the user's ~/.xscreensaver in a home of the test's own.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "childoutput.h"
#include "pixelcounts.h"
#include "programcopy.h"
#include "xview.h"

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
    void noProgram();
    void hostArguments_data();
    void hostArguments();
    void addToList_data();
    void addToList();

private:
    int litPixels(xcb_window_t window, const QSize &size);
    int litPixels(xcb_window_t window, const QRect &rect);
    xcb_window_t blackWindow(const QRect &rect);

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
    return litPixels(window, QRect(QPoint(0, 0), size));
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

// The launcher alone, with no program beside it or in a lib/vexilo folder near it, says where it
// looked, each place by its full path.
void tst_XScreenSaver::noProgram()
{
    QTemporaryDir alone;
    QVERIFY(alone.isValid());
    const QString binPath = alone.filePath("prefix/bin");
    QVERIFY(QDir().mkpath(binPath));
    QVERIFY(QFile::copy(directory.filePath("vexilo-xscreensaver"), binPath + "/vexilo-xscreensaver"));

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(binPath + "/vexilo-xscreensaver", QStringList());
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    const QString output = QString::fromLocal8Bit(passOnOutput(process));
    for (const QString &tried : {binPath + "/Vexilo.scr", alone.filePath("prefix/lib/vexilo/Vexilo.scr"),
                                 alone.filePath("lib/vexilo/Vexilo.scr")})
        QVERIFY2(output.contains(tried), qPrintable(output));
}

int tst_XScreenSaver::litPixels(xcb_window_t window, const QRect &rect)
{
    const QImage image = grabWindow(pConnection, window, rect);
    return image.isNull() ? -1 : PixelCounts::lit(image);
}

xcb_window_t tst_XScreenSaver::blackWindow(const QRect &rect)
{
    const xcb_window_t window = xcb_generate_id(pConnection);
    const uint32_t values[] = {pScreen->black_pixel, 1};
    // Override-redirect: where it is put is where it stays, whatever manages the screen.
    xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, window, pScreen->root, int16_t(rect.x()),
                      int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(pConnection, window);
    free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    return window;
}

// What the hosts pass: XScreenSaver and its kin XSCREENSAVER_WINDOW, XScreenSaver's settings
// preview --window-id as well, xsecurelock -root as well. "window" is the one the launcher must
// draw in, "other" another one in XSCREENSAVER_WINDOW that the argument overrides.
void tst_XScreenSaver::hostArguments_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullScreen");

    QTest::newRow("XSCREENSAVER_WINDOW alone") << "window" << QStringList() << false;
    QTest::newRow("--window-id") << "" << QStringList{"--window-id", "window"} << false;
    QTest::newRow("--window-id over XSCREENSAVER_WINDOW")
        << "other" << QStringList{"--window-id", "window"} << false;
    QTest::newRow("-window-id") << "" << QStringList{"-window-id", "window"} << false;
    QTest::newRow("-root with XSCREENSAVER_WINDOW") << "window" << QStringList{"-root"} << false;
    QTest::newRow("--root with XSCREENSAVER_WINDOW") << "window" << QStringList{"--root"} << false;
    QTest::newRow("nothing") << "" << QStringList() << true;
}

void tst_XScreenSaver::hostArguments()
{
    QFETCH(QString, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullScreen);

    // The two windows in the top half of the screen; the bottom half is only ever lit by a
    // flag shown full screen.
    const QSize screen(pScreen->width_in_pixels, pScreen->height_in_pixels);
    const QRect windowRect(0, 0, 320, 240);
    const QRect otherRect(screen.width() - 320, 0, 320, 240);
    const QRect bottom(0, screen.height() / 2, screen.width(), screen.height() / 2);
    const xcb_window_t window = blackWindow(windowRect);
    const xcb_window_t other = blackWindow(otherRect);
    const auto hex = [](xcb_window_t id) { return "0x" + QString::number(id, 16); };
    QCOMPARE(litPixels(pScreen->root, QRect(QPoint(0, 0), screen)), 0);

    QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    processEnvironment.remove("XSCREENSAVER_WINDOW");
    if (!environment.isEmpty())
        processEnvironment.insert("XSCREENSAVER_WINDOW", hex(environment == "window" ? window : other));
    arguments.replaceInStrings(QRegularExpression("^window$"), hex(window));
    QProcess process;
    process.setProcessEnvironment(processEnvironment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(directory.filePath("vexilo-xscreensaver"), arguments);
    QVERIFY(process.waitForStarted());

    // The launcher gives way to the program, with the switch of the mode.
    const QString sCommandLine = QString("/proc/%1/cmdline").arg(process.processId());
    const auto commandLine = [&sCommandLine] {
        QFile file(sCommandLine);
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\0') : QList<QByteArray>();
    };
    QTRY_VERIFY_WITH_TIMEOUT(commandLine().value(0).endsWith("/Vexilo.scr"), 10000);
    const QList<QByteArray> expected =
        fullScreen ? QList<QByteArray>{"/s", ""} : QList<QByteArray>{"/p", QByteArray::number(window), ""};
    QCOMPARE(commandLine().mid(1), expected);

    if (fullScreen) {
        QTRY_VERIFY_WITH_TIMEOUT(litPixels(pScreen->root, bottom) > bottom.width() * bottom.height() / 10, 20000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(litPixels(window, windowRect.size()) > windowRect.width() * windowRect.height() / 5,
                                 20000);
        QCOMPARE(litPixels(other, otherRect.size()), 0);
        QCOMPARE(litPixels(pScreen->root, bottom), 0);
    }
    QCOMPARE(process.state(), QProcess::Running);

    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    xcb_destroy_window(pConnection, window);
    xcb_destroy_window(pConnection, other);
    xcb_flush(pConnection);
}

// vexilo-xscreensaver-add run on a ~/.xscreensaver (none, a file, a link to one, a link to none),
// with the system's list given, and another program's write between the command's read and its
// write where "other" says: the file afterwards, the exit code and what the command says.
void tst_XScreenSaver::addToList_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("after");

    const QByteArray vexilo = "  \"Vexilo\"\t\tvexilo-xscreensaver\t\t\t    \\n\\\n";
    const QByteArray own = "mode:\t\trandom\nprograms:\t\t\\\n  maze --root\t\\n\\\n  hextrail --root  \\n\n";
    const QByteArray ownWithVexilo = "mode:\t\trandom\nprograms:\t\t\\\n  maze --root\t\\n\\\n" + vexilo
                                     + "  hextrail --root  \\n\n";
    const QByteArray onProgramsLine = "programs: \"Vexilo\" vexilo-xscreensaver \\n\\\n  maze --root \\n\n";
    const QByteArray made = "# XScreenSaver Preferences File\n"
                            "# Written by vexilo-xscreensaver-add: the system's list of screensavers, with Vexilo "
                            "added.\n# Every other setting is the system's, as before.\n\n"
                            "programs:\t\t\\\n  xlyap --root\t\\n\\\n"
                            + vexilo + "  hextrail --root  \\n\n";
    const QByteArray saved = "# saved by xscreensaver-settings\n";
    const QByteArray none;
    const QString changed = "HOME/.xscreensaver changed while this command read it; nothing was changed";
    const QString dangling = "HOME/.xscreensaver is a link to dotfiles/xscreensaver, which is not there; "
                             "nothing was changed.\nPut that file in place (or remove the link)";

    QTest::newRow("no file: the system's list")
        << QStringList() << "" << none << none << 0 << "Vexilo added to the list of HOME/.xscreensaver." << made;
    QTest::newRow("own list") << QStringList() << "" << own << none << 0
                              << "Vexilo added to the list of HOME/.xscreensaver." << ownWithVexilo;
    QTest::newRow("a link to a file, followed and kept")
        << QStringList() << "file" << own << none << 0
        << "Vexilo added to the list of HOME/dotfiles/xscreensaver." << ownWithVexilo;
    QTest::newRow("a dangling link, left") << QStringList() << "dangling" << none << none << 1 << dangling << none;
    QTest::newRow("--select, a dangling link, left")
        << QStringList{"--select"} << "dangling" << none << none << 1 << dangling << none;
    QTest::newRow("Vexilo on the programs: line")
        << QStringList() << "" << onProgramsLine << none << 0 << "Vexilo is already in the list" << onProgramsLine;
    QTest::newRow("--select, Vexilo on the programs: line")
        << QStringList{"--select"} << "" << onProgramsLine << none << 0 << "made the one screensaver"
        << "mode:\t\tone\nselected:\t0\n" + onProgramsLine;
    QTest::newRow("changed between read and write") << QStringList() << "" << own << saved << 1 << changed << own + saved;
    QTest::newRow("made between read and write") << QStringList() << "" << none << saved << 1 << changed << saved;
    QTest::newRow("--select, changed between read and write")
        << QStringList{"--select"} << "" << own << saved << 1 << changed << own + saved;
    QTest::newRow("--remove, changed between read and write")
        << QStringList{"--remove"} << "" << ownWithVexilo << saved << 1 << changed << ownWithVexilo + saved;
    QTest::newRow("a link to a file, changed between read and write")
        << QStringList() << "file" << own << saved << 1
        << "HOME/dotfiles/xscreensaver changed while this command read it" << own + saved;
}

void tst_XScreenSaver::addToList()
{
    QFETCH(QStringList, options);
    QFETCH(QString, link);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, other);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QByteArray, after);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkdir("dotfiles"));
    const QString sUserFile = home.filePath(".xscreensaver");
    const QString sFile = link.isEmpty() ? sUserFile : home.filePath("dotfiles/xscreensaver");
    const auto write = [](const QString &sPath, const QByteArray &bytes) {
        QFile file(sPath);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    if (!link.isEmpty())
        QVERIFY(QFile::link("dotfiles/xscreensaver", sUserFile));
    if (!before.isNull())
        QVERIFY(write(sFile, before));
    // The system's list as XScreenSaver's own settings hold it, among other settings.
    const QString sSystem = home.filePath("XScreenSaver");
    QVERIFY(write(sSystem, "*mode:\t\trandom\n*programs:\t\t\\\n  xlyap --root\t\\n\\\n"
                           "  hextrail --root  \\n\n*fade:\t\tTrue\n"));
    const QString sOther = home.filePath("other");
    QVERIFY(write(sOther, other));

    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", home.path());
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("VEXILO_XSCREENSAVER_SYSTEM", sSystem);
    if (!other.isNull())
        environment.insert("VEXILO_XSCREENSAVER_ADD_BEFORE_WRITE", "cat \"$HOME/other\" >>\"$HOME/.xscreensaver\"");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(VEXILO_SOURCE_DIR "/resources/xscreensaver/vexilo-xscreensaver-add", options);
    QVERIFY(process.waitForFinished(10000));
    const QString output = QString::fromUtf8(passOnOutput(process));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(output.contains(QString(message).replace("HOME", home.path())), qPrintable(output));

    QFile file(sFile);
    if (after.isNull()) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
    }
    if (!link.isEmpty())
        QCOMPARE(QFile::symLinkTarget(sUserFile), home.filePath("dotfiles/xscreensaver"));
    // Nothing of the command's own is left beside the file.
    QStringList lLeft = QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList lExpected{"XScreenSaver", "other"};
    if (QFileInfo::exists(sUserFile) || QFileInfo(sUserFile).isSymLink())
        lExpected << ".xscreensaver";
    lLeft.sort();
    lExpected.sort();
    QCOMPARE(lLeft, lExpected);
}

QTEST_GUILESS_MAIN(tst_XScreenSaver)
#include "tst_xscreensaver.moc"
