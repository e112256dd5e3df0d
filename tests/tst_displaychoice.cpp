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
    void qtReadsTheSame_data();
    void qtReadsTheSame();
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
    // An option of Qt's left at the end without its value, which Qt drops, and which would take
    // the choice as its value: not passed on when there is a choice.
    QTest::addColumn<QString>("dropped");

    const QStringList both{"WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0"};
    const QStringList x{"DISPLAY=:0"};
    const QStringList bothWayland = both + QStringList{"XDG_SESSION_TYPE=wayland"};
    const QStringList bothX11 = both + QStringList{"XDG_SESSION_TYPE=x11"};
    const QString none;
    // A Wayland session: the screensaver asks for Wayland first, the preview for X11 always.
    QTest::newRow("/s, Wayland and X") << QStringList{"/s"} << both << "s" << "wayland;xcb" << none;
    QTest::newRow("/S 1234, Wayland alone") << QStringList{"/S", "1234"} << QStringList{"WAYLAND_DISPLAY=w"} << "s"
                                            << "wayland;xcb" << none;
    QTest::newRow("/p ID, Wayland and X") << QStringList{"/p", "77"} << both << "p" << "xcb" << none;
    // The dialog: Qt's own pick with both, else the one there is.
    QTest::newRow("/c, Wayland and X") << QStringList{"/c"} << both << "c" << "" << none;
    QTest::newRow("none, Wayland alone") << QStringList{} << QStringList{"WAYLAND_DISPLAY=w"} << "" << "wayland"
                                         << none;
    QTest::newRow("/c, X alone") << QStringList{"/c"} << x << "c" << "xcb" << none;
    // No Wayland session: X11, whatever XDG_SESSION_TYPE says.
    QTest::newRow("/s, X alone, session wayland") << QStringList{"/s"} << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=wayland"}
                                                  << "s" << "xcb" << none;
    // The user's choice stands; -display means X11. Qt's options and their values are not the switch.
    QTest::newRow("-display :1 /p ID") << QStringList{"-display", ":1", "/p", "77"} << both << "p" << "xcb" << none;
    QTest::newRow("-display :1 /s") << QStringList{"-display", ":1", "/s"} << both << "s" << "xcb" << none;
    QTest::newRow("-platform wayland /p ID") << QStringList{"-platform", "wayland", "/p", "77"} << both << "p" << ""
                                             << none;
    QTest::newRow("--platform xcb /s") << QStringList{"--platform", "xcb", "/s"} << both << "s" << "" << none;
    QTest::newRow("QT_QPA_PLATFORM=xcb /s") << QStringList{"/s"} << (both + QStringList{"QT_QPA_PLATFORM=xcb"}) << "s"
                                            << "" << none;
    QTest::newRow("-style fusion -reverse /s") << QStringList{"-style", "fusion", "-reverse", "/s"} << both << "s"
                                               << "wayland;xcb" << none;
    QTest::newRow("-style=fusion /s") << QStringList{"-style=fusion", "/s"} << both << "s" << "wayland;xcb" << none;
    QTest::newRow("-s") << QStringList{"-s"} << both << "s" << "wayland;xcb" << none;

    // Qt matches -display and -platform only with the value apart: written with "=", each is the
    // program's, and its second character is the switch.
    QTest::newRow("-display=:1 /s") << QStringList{"-display=:1", "/s"} << both << "d" << "" << none;
    QTest::newRow("-platform=x /s") << QStringList{"-platform=x", "/s"} << both << "p" << "xcb" << none;
    QTest::newRow("--display=:1 /s") << QStringList{"--display=:1", "/s"} << both << "-" << "" << none;
    // A -display with no value after it is left, and chooses nothing.
    QTest::newRow("-display") << QStringList{"-display"} << both << "d" << "" << none;
    QTest::newRow("/s -display") << QStringList{"/s", "-display"} << both << "s" << "wayland;xcb" << none;
    // The QML debugger's option, with "=" or apart.
    QTest::newRow("-qmljsdebugger=port:1234 /s") << QStringList{"-qmljsdebugger=port:1234", "/s"} << both << "s"
                                                 << "wayland;xcb" << none;
    QTest::newRow("--qmljsdebugger port:1234 /s") << QStringList{"--qmljsdebugger", "port:1234", "/s"} << both << "s"
                                                  << "wayland;xcb" << none;
    // -title, -geometry and -icon take a value only while the platform read so far is X11: Qt's
    // own pick, QT_QPA_PLATFORM, or the last -platform before them.
    QTest::newRow("-title T /s") << QStringList{"-title", "T", "/s"} << both << "s" << "wayland;xcb" << none;
    QTest::newRow("-title T /s, session wayland") << QStringList{"-title", "T", "/s"} << bothWayland << "t" << ""
                                                  << none;
    QTest::newRow("-geometry 9x9 /s, session x11") << QStringList{"-geometry", "9x9", "/s"} << bothX11 << "s"
                                                   << "wayland;xcb" << none;
    QTest::newRow("-geometry 9x9 /s, session wayland") << QStringList{"-geometry", "9x9", "/s"} << bothWayland << "g"
                                                       << "" << none;
    QTest::newRow("-icon i /s, QT_QPA_PLATFORM=offscreen")
        << QStringList{"-icon", "i", "/s"} << (both + QStringList{"QT_QPA_PLATFORM=offscreen"}) << "i" << "" << none;
    QTest::newRow("-platform xcb -icon i /s, session wayland")
        << QStringList{"-platform", "xcb", "-icon", "i", "/s"} << bothWayland << "s" << "" << none;
    QTest::newRow("-platform wayland -title T /s") << QStringList{"-platform", "wayland", "-title", "T", "/s"} << both
                                                   << "t" << "" << none;
    QTest::newRow("-title T -platform wayland /s") << QStringList{"-title", "T", "-platform", "wayland", "/s"} << both
                                                   << "s" << "" << none;
    QTest::newRow("-qwindowtitle T /s, session wayland") << QStringList{"-qwindowtitle", "T", "/s"} << bothWayland
                                                         << "s" << "wayland;xcb" << none;
    // Without X11's plugin, its options are the program's.
    QTest::newRow("-display :1 /s, QT_QPA_PLATFORM=offscreen")
        << QStringList{"-display", ":1", "/s"} << (both + QStringList{"QT_QPA_PLATFORM=offscreen"}) << "d" << "" << none;
    // The X11 plugin's other options mean X11 too; -sync is none of Qt's.
    QTest::newRow("-nograb /s") << QStringList{"-nograb", "/s"} << both << "s" << "xcb" << none;
    QTest::newRow("-name N /s") << QStringList{"-name", "N", "/s"} << both << "s" << "xcb" << none;
    QTest::newRow("-sync /p ID") << QStringList{"-sync", "/p", "77"} << both << "s" << "wayland;xcb" << none;
    // Qt's passes in their order: the platform's takes -title's value before QGuiApplication's
    // takes -style's, and X11's takes -display's before the QML debugger's.
    QTest::newRow("-style -title T /s") << QStringList{"-style", "-title", "T", "/s"} << x << "" << "xcb" << none;
    QTest::newRow("-qmljsdebugger -display :1 /s") << QStringList{"-qmljsdebugger", "-display", ":1", "/s"} << both
                                                   << "" << "xcb" << none;
    QTest::newRow("-session /s") << QStringList{"-session", "/s"} << both << "" << "" << none;
    QTest::newRow("-style /s -plugin") << QStringList{"-style", "/s", "-plugin"} << both << "" << "" << none;
    // A value option of the platform's pass at the end is dropped rather than given the choice.
    QTest::newRow("/s -platformtheme") << QStringList{"/s", "-platformtheme"} << both << "s" << "wayland;xcb"
                                       << "-platformtheme";
    QTest::newRow("/s -title") << QStringList{"/s", "-title"} << both << "s" << "wayland;xcb" << "-title";
}

namespace {

std::vector<char *> argv(QList<QByteArray> &lBytes)
{
    std::vector<char *> lArgv;
    for (QByteArray &sBytes : lBytes)
        lArgv.push_back(sBytes.data());
    lArgv.push_back(nullptr);
    return lArgv;
}

QProcessEnvironment processEnvironment(const QStringList &lVariables)
{
    QProcessEnvironment environment;
    for (const QString &sVariable : lVariables)
        environment.insert(sVariable.section('=', 0, 0), sVariable.section('=', 1));
    return environment;
}

} // namespace

void tst_DisplayChoice::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, mode);
    QFETCH(QString, platform);
    QFETCH(QString, dropped);

    QList<QByteArray> lBytes{"Vexilo.scr"};
    for (const QString &sArgument : arguments)
        lBytes.append(sArgument.toLocal8Bit());
    std::vector<char *> lArgv = argv(lBytes);

    QvDisplayChoice displayChoice(int(lBytes.size()), lArgv.data(), processEnvironment(environment));
    QCOMPARE(QString(QChar::fromLatin1(displayChoice.runMode())).remove(QChar(0)), mode);
    QCOMPARE(QString::fromLatin1(displayChoice.platform()), platform);

    // Qt gets the choice after the user's arguments, which stay as they were.
    const std::vector<char *> lQtArguments = displayChoice.arguments();
    QStringList lPassed;
    for (char *pArgument : lQtArguments) {
        if (pArgument)
            lPassed.append(QString::fromLocal8Bit(pArgument));
    }
    QVERIFY(!lQtArguments.back());
    QStringList lExpected = QStringList{"Vexilo.scr"} + arguments;
    if (!platform.isEmpty()) {
        if (!dropped.isEmpty())
            QCOMPARE(lExpected.takeLast(), dropped);
        lExpected << "-platform" << platform;
    }
    QCOMPARE(lPassed, lExpected);
}

void tst_DisplayChoice::qtReadsTheSame_data()
{
    choice_data();
}

// Qt itself, given the arguments the choice makes, leaves the program the switch the choice read;
// or, where the choice finds no display, cannot start. The X display named is the test's, and no
// compositor answers, as Qt's Wayland plugin finds it.
void tst_DisplayChoice::qtReadsTheSame()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);

    const QString sDisplay = qEnvironmentVariable("DISPLAY");
    QVERIFY(!sDisplay.isEmpty());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcessEnvironment qtEnvironment = processEnvironment(environment);
    if (qtEnvironment.contains("DISPLAY"))
        qtEnvironment.insert("DISPLAY", sDisplay);
    qtEnvironment.insert("XDG_RUNTIME_DIR", work.path());
    if (qEnvironmentVariableIsSet("XAUTHORITY"))
        qtEnvironment.insert("XAUTHORITY", qEnvironmentVariable("XAUTHORITY"));
    qtEnvironment.insert("PATH", qEnvironmentVariable("PATH"));
    qtEnvironment.insert("LC_ALL", "C.UTF-8");
    // In the sanitized build, the tool reports and exits by the same rules as the test.
    for (const char *pSanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(pSanitizer))
            qtEnvironment.insert(pSanitizer, qEnvironmentVariable(pSanitizer));
    }
    QList<QByteArray> lBytes{VEXILO_QT_ARGUMENTS};
    for (const QString &sArgument : arguments)
        lBytes.append(sArgument == ":1" ? sDisplay.toLocal8Bit() : sArgument.toLocal8Bit());
    std::vector<char *> lArgv = argv(lBytes);

    QvDisplayChoice displayChoice(int(lBytes.size()), lArgv.data(), qtEnvironment);
    QStringList lQtArguments;
    for (char *pArgument : displayChoice.arguments()) {
        if (pArgument)
            lQtArguments.append(QString::fromLocal8Bit(pArgument));
    }
    QProcess process;
    process.setProcessEnvironment(qtEnvironment);
    process.setWorkingDirectory(work.path());
    process.start(lQtArguments.takeFirst(), lQtArguments);
    QVERIFY(process.waitForFinished(15000));
    const QByteArray errors = process.readAllStandardError();
    const bool bStarted = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    QVERIFY2(bStarted == displayChoice.failure().isEmpty(), errors.constData());
    if (!bStarted)
        return;
    // The entry routine's switch, from what Qt left.
    const QList<QByteArray> lLeft = process.readAllStandardOutput().split('\n');
    const QString sFirst = lLeft.size() > 1 ? QString::fromLocal8Bit(lLeft.first()) : QString();
    const char cSwitch = sFirst.size() >= 2 ? sFirst.at(1).toLower().toLatin1() : 0;
    QCOMPARE(cSwitch, displayChoice.runMode());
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
