// The window system a run asks Qt for, read from the raw command line and the environment, and
// real processes of Vexilo.scr started where no display answers: one line and exit code 3,
// never Qt's abort; and a screensaver whose Wayland display refuses, drawn on X instead.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "childoutput.h"
#include "programcopy.h"
#include "qvdisplaychoice.h"
#include "virtualdisplay.h"

class tst_DisplayChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void choice_data();
    void choice();
    void noDisplay_data();
    void noDisplay();
    void waylandRefusedXDraws();

private:
    QTemporaryDir directory;
};

void tst_DisplayChoice::initTestCase()
{
    QVERIFY(directory.isValid());
    QVERIFY(!copyProgram(directory.path()).isEmpty());
}

void tst_DisplayChoice::choice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("platform");

    const QStringList both{"WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0"};
    const QStringList x{"DISPLAY=:0"};
    // A Wayland session: the screensaver asks for Wayland first, the preview for X11 always.
    QTest::newRow("/s, Wayland and X") << QStringList{"/s"} << both << "s" << "wayland;xcb";
    QTest::newRow("/S 1234, Wayland alone") << QStringList{"/S", "1234"} << QStringList{"WAYLAND_DISPLAY=w"} << "s"
                                            << "wayland;xcb";
    QTest::newRow("/p ID, Wayland and X") << QStringList{"/p", "77"} << both << "p" << "xcb";
    // The dialog: Qt's own pick with both, else the one there is.
    QTest::newRow("/c, Wayland and X") << QStringList{"/c"} << both << "c" << "";
    QTest::newRow("none, Wayland alone") << QStringList{} << QStringList{"WAYLAND_DISPLAY=w"} << "" << "wayland";
    QTest::newRow("/c, X alone") << QStringList{"/c"} << x << "c" << "xcb";
    // No Wayland session: X11, whatever XDG_SESSION_TYPE says.
    QTest::newRow("/s, X alone, session wayland") << QStringList{"/s"} << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=wayland"}
                                                  << "s" << "xcb";
    // The user's choice stands; -display means X11. Qt's options and their values are not the switch.
    QTest::newRow("-display :1 /p ID") << QStringList{"-display", ":1", "/p", "77"} << both << "p" << "xcb";
    QTest::newRow("-display :1 /s") << QStringList{"-display", ":1", "/s"} << both << "s" << "xcb";
    QTest::newRow("-platform wayland /p ID") << QStringList{"-platform", "wayland", "/p", "77"} << both << "p" << "";
    QTest::newRow("--platform xcb /s") << QStringList{"--platform", "xcb", "/s"} << both << "s" << "";
    QTest::newRow("QT_QPA_PLATFORM=xcb /s") << QStringList{"/s"} << (both + QStringList{"QT_QPA_PLATFORM=xcb"}) << "s"
                                            << "";
    QTest::newRow("-style fusion -reverse /s") << QStringList{"-style", "fusion", "-reverse", "/s"} << both << "s"
                                               << "wayland;xcb";
    QTest::newRow("-style=fusion /s") << QStringList{"-style=fusion", "/s"} << both << "s" << "wayland;xcb";
    QTest::newRow("-s") << QStringList{"-s"} << both << "s" << "wayland;xcb";
}

void tst_DisplayChoice::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, mode);
    QFETCH(QString, platform);

    QProcessEnvironment processEnvironment;
    for (const QString &sVariable : environment)
        processEnvironment.insert(sVariable.section('=', 0, 0), sVariable.section('=', 1));
    QList<QByteArray> lBytes{"Vexilo.scr"};
    for (const QString &sArgument : arguments)
        lBytes.append(sArgument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &sBytes : lBytes)
        argv.push_back(sBytes.data());
    argv.push_back(nullptr);

    QvDisplayChoice displayChoice(int(lBytes.size()), argv.data(), processEnvironment);
    QCOMPARE(QString(QChar::fromLatin1(displayChoice.runMode())).remove(QChar(0)), mode);
    QCOMPARE(QString::fromLatin1(displayChoice.platform()), platform);

    // Qt gets the choice ahead of the user's arguments, which stay as they were.
    const std::vector<char *> lQtArguments = displayChoice.arguments();
    QStringList lPassed;
    for (char *pArgument : lQtArguments) {
        if (pArgument)
            lPassed.append(QString::fromLocal8Bit(pArgument));
    }
    QVERIFY(!lQtArguments.back());
    QStringList lExpected{"Vexilo.scr"};
    if (!platform.isEmpty())
        lExpected << "-platform" << platform;
    QCOMPARE(lPassed, lExpected + arguments);
}

void tst_DisplayChoice::noDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("line");

    const QByteArray none = "vexilo: no display: set DISPLAY or WAYLAND_DISPLAY, or give -display\n";
    QTest::newRow("/s, nothing named") << QStringList{"/s"} << QStringList{} << none;
    QTest::newRow("dialog, nothing named") << QStringList{} << QStringList{} << none;
    QTest::newRow("/p ID, nothing named") << QStringList{"/p", "77"} << QStringList{} << none;
    QTest::newRow("-platform xcb /s, nothing named") << QStringList{"-platform", "xcb", "/s"} << QStringList{} << none;
    QTest::newRow("/p ID, only Wayland named") << QStringList{"/p", "77"} << QStringList{"WAYLAND_DISPLAY=wayland-9"}
                                               << none;
    // Named, and nobody answers.
    QTest::newRow("/s, DISPLAY refuses") << QStringList{"/s"} << QStringList{"DISPLAY=:97"}
                                         << QByteArray("vexilo: cannot connect to display :97\n");
    QTest::newRow("-display :97 /p ID") << QStringList{"-display", ":97", "/p", "77"} << QStringList{}
                                        << QByteArray("vexilo: cannot connect to display :97\n");
    QTest::newRow("/s, both refuse") << QStringList{"/s"} << QStringList{"WAYLAND_DISPLAY=wayland-9", "DISPLAY=:97"}
                                     << QByteArray("vexilo: cannot connect to Wayland display wayland-9 or to display :97\n");
    QTest::newRow("dialog, Wayland refuses") << QStringList{"/c"} << QStringList{"WAYLAND_DISPLAY=wayland-9"}
                                             << QByteArray("vexilo: cannot connect to Wayland display wayland-9\n");
}

void tst_DisplayChoice::noDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, line);

    // A folder of the run's own, where an abort would leave its core file, and a runtime folder
    // where no compositor listens.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(QDir(work.path()).mkdir("runtime"));
    QProcessEnvironment processEnvironment;
    processEnvironment.insert("PATH", qEnvironmentVariable("PATH"));
    processEnvironment.insert("HOME", work.path());
    processEnvironment.insert("LC_ALL", "C.UTF-8");
    processEnvironment.insert("XDG_RUNTIME_DIR", work.filePath("runtime"));
    for (const QString &sVariable : environment)
        processEnvironment.insert(sVariable.section('=', 0, 0), sVariable.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(processEnvironment);
    process.setWorkingDirectory(work.path());
    process.start(directory.filePath("Vexilo.scr"), arguments);
    QVERIFY(process.waitForFinished(15000));
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    std::fwrite(errors.constData(), 1, size_t(errors.size()), stderr);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 3);
    QCOMPARE(errors, line);
    QVERIFY(output.isEmpty());
    QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

void tst_DisplayChoice::waylandRefusedXDraws()
{
    // A Wayland display that refuses, and an X display that answers: the screensaver falls back
    // to X11 and puts its window on each X screen, and a click ends it as ever.
    VirtualDisplay display;
    QVERIFY(display.start());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    processEnvironment.remove("QT_QPA_PLATFORM");
    processEnvironment.insert("DISPLAY", display.name());
    processEnvironment.insert("WAYLAND_DISPLAY", "wayland-9");
    processEnvironment.insert("XDG_RUNTIME_DIR", work.path());
    processEnvironment.insert("LC_ALL", "C.UTF-8");
    QProcess process;
    process.setProcessEnvironment(processEnvironment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(directory.filePath("Vexilo.scr"), {"/s"});
    QVERIFY(process.waitForStarted(10000));
    QVector<Window> windows;
    QTRY_VERIFY_WITH_TIMEOUT((windows = display.topLevels()).size() == display.screens().size(), 15000);
    display.pressButton(windows.at(0));
    QVERIFY(process.waitForFinished(15000));
    passOnOutput(process);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_DisplayChoice)
#include "tst_displaychoice.moc"
