// The settings file beside the executable, as the flag views read and write it: real files,
// real views, and a real screensaver run on two screens.
#include "filebytes.h"
#include "inifiles.h"
#include "programcopy.h"
#include "qtflag.h"
#include "settingswrites.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class View : public QtFlag
{
public:
    View() = default;
    // A view of a settings file elsewhere, read the way the constructor reads its own.
    explicit View(const QString &sFile)
    {
        sIniFile = sFile;
        loadSettings();
    }
    QString iniFile() const { return sIniFile; }
};

template <int N>
QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

// A directory this process cannot write in, root or not: no write bit, and no capability
// to override it on this thread, which is the one that saves.
class ReadOnlyDirectory
{
public:
    explicit ReadOnlyDirectory(const QString &path)
        : sPath(path)
    {
        QFile::setPermissions(sPath, QFile::ReadOwner | QFile::ExeOwner);
        syscall(SYS_capget, &header, saved);
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_FOWNER})
            reduced[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        syscall(SYS_capset, &header, reduced);
    }
    ~ReadOnlyDirectory()
    {
        syscall(SYS_capset, &header, saved);
        QFile::setPermissions(sPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString sPath;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
};

} // namespace

class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstRun();
    void conversions_data();
    void conversions();
    void otherContent_data();
    void otherContent();
    void unwritableDirectory();
    void lockNeverFree();
    void badFiles_data();
    void badFiles();
    void directoryInPlace();
    void twoScreens_data();
    void twoScreens();

private:
    QString sIniFile = QCoreApplication::applicationDirPath() + "/Vexilo.ini";
};

void tst_SettingsFile::init()
{
    if (QFileInfo(sIniFile).isDir())
        QDir(sIniFile).removeRecursively();
    QFile::remove(sIniFile);
    QVERIFY(!QFileInfo::exists(sIniFile));
}

void tst_SettingsFile::firstRun()
{
    {
        View view;
        QCOMPARE(view.iniFile(), sIniFile);
        QCOMPARE(view.filename(), QString());
        QCOMPARE(view.useCamera(), false);
        QCOMPARE(view.contour(), false);
        QCOMPARE(view.contourColor(), QColor(Qt::green));
        QCOMPARE(view.contourTolerance(), 25);
        QVERIFY(!QFileInfo::exists(sIniFile));
    }
    QCOMPARE(contents(sIniFile), firstRunFile());
}

void tst_SettingsFile::conversions_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<bool>("useCamera");
    QTest::addColumn<bool>("contour");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("UseCamera yes")
        << QByteArray("[General]\nUseCamera=yes\n") << QString() << true << false << QColor() << 0
        << QByteArray("[General]\nUseCamera=true\nFilename=\nContour=false\nContourColor=#000000\nContourTolerance=0\n");
    QTest::newRow("UseCamera FALSE")
        << QByteArray("[General]\nUseCamera=FALSE\nContour=1\n") << QString() << false << true << QColor() << 0
        << QByteArray("[General]\nUseCamera=false\nContour=true\nFilename=\nContourColor=#000000\nContourTolerance=0\n");
    QTest::newRow("UseCamera 0")
        << QByteArray("[General]\nContour=TRUE\nUseCamera=0\n") << QString() << false << true << QColor() << 0
        << QByteArray("[General]\nContour=true\nUseCamera=false\nFilename=\nContourColor=#000000\nContourTolerance=0\n");
    QTest::newRow("no UseCamera line")
        << QByteArray("[General]\nFilename=a.png\nContour=true\nContourColor=#0000ff\nContourTolerance=30\n")
        << QString("a.png") << false << true << QColor(Qt::blue) << 30
        << QByteArray("[General]\nFilename=a.png\nContour=true\nContourColor=#0000ff\nContourTolerance=30\n"
                      "UseCamera=false\n");
    QTest::newRow("ContourTolerance abc")
        << QByteArray("[General]\nContourTolerance=abc\n") << QString() << false << false << QColor() << 0
        << QByteArray("[General]\nContourTolerance=0\nFilename=\nUseCamera=false\nContour=false\nContourColor=#000000\n");
    QTest::newRow("ContourTolerance out of range")
        << QByteArray("[General]\nContourTolerance=-7\n") << QString() << false << false << QColor() << -7
        << QByteArray("[General]\nContourTolerance=-7\nFilename=\nUseCamera=false\nContour=false\nContourColor=#000000\n");
    QTest::newRow("ContourColor red")
        << QByteArray("[General]\nContourColor=red\n") << QString() << false << false << QColor(Qt::red) << 0
        << QByteArray("[General]\nContourColor=#ff0000\nFilename=\nUseCamera=false\nContour=false\nContourTolerance=0\n");
    QTest::newRow("ContourColor with alpha")
        << QByteArray("[General]\nContourColor=#80ff0000\n") << QString() << false << false << QColor(255, 0, 0, 128)
        << 0
        << QByteArray("[General]\nContourColor=#ff0000\nFilename=\nUseCamera=false\nContour=false\nContourTolerance=0\n");
    QTest::newRow("ContourColor nonsense")
        << QByteArray("[General]\nContourColor=nonsense\n") << QString() << false << false << QColor() << 0
        << QByteArray("[General]\nContourColor=#000000\nFilename=\nUseCamera=false\nContour=false\nContourTolerance=0\n");
    QTest::newRow("empty file")
        << QByteArray() << QString() << false << false << QColor() << 0
        << QByteArray("[General]\nFilename=\nUseCamera=false\nContour=false\nContourColor=#000000\nContourTolerance=0\n");
    QTest::newRow("key in lower case")
        << QByteArray("[General]\nfilename=/img/flag.png\nusecamera=true\n") << QString("/img/flag.png") << true
        << false << QColor() << 0
        << QByteArray("[General]\nfilename=/img/flag.png\nusecamera=true\nContour=false\nContourColor=#000000\n"
                      "ContourTolerance=0\n");
    QTest::newRow("e acute")
        << QByteArray("[General]\nFilename=/img/\\xe9t\\xe9.png\n") << QStringLiteral("/img/\u00e9t\u00e9.png")
        << false << false << QColor() << 0
        << QByteArray("[General]\nFilename=/img/\\xe9t\\xe9.png\nUseCamera=false\nContour=false\n"
                      "ContourColor=#000000\nContourTolerance=0\n");
    QTest::newRow("e acute before a hex digit")
        << QByteArray("[General]\nFilename=/img/\\xe9\\x31.png\n") << QStringLiteral("/img/\u00e91.png") << false
        << false << QColor() << 0
        << QByteArray("[General]\nFilename=/img/\\xe9\\x31.png\nUseCamera=false\nContour=false\n"
                      "ContourColor=#000000\nContourTolerance=0\n");
}

void tst_SettingsFile::conversions()
{
    QFETCH(QByteArray, file);
    QVERIFY(store(sIniFile, file));
    {
        View view;
        QTEST(view.filename(), "filename");
        QTEST(view.useCamera(), "useCamera");
        QTEST(view.contour(), "contour");
        QTEST(view.contourColor(), "color");
        QTEST(view.contourTolerance(), "tolerance");
        QCOMPARE(contents(sIniFile), file); // reading writes nothing
    }
    QTEST(contents(sIniFile), "written");
}

void tst_SettingsFile::otherContent_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
}

void tst_SettingsFile::otherContent()
{
    QFETCH(QByteArray, lineEnd);
    QByteArray file = "; written by hand\n"
                      "[General]\n"
                      "ContourTolerance=7\n"
                      "Extra=\"a;b\"\n"
                      "UseCamera=true\n"
                      "\n"
                      "[Window]\n"
                      "Width=640\n";
    QVERIFY(store(sIniFile, file.replace("\n", lineEnd)));
    {
        View view;
        QCOMPARE(view.contourTolerance(), 7);
        QCOMPARE(view.useCamera(), true);
        view.setContour(true);
    }
    QCOMPARE(contents(sIniFile), QByteArray("[General]\n"
                                            "ContourTolerance=7\n"
                                            "Extra=\"a;b\"\n"
                                            "UseCamera=true\n"
                                            "Filename=\n"
                                            "Contour=true\n"
                                            "ContourColor=#000000\n"
                                            "\n"
                                            "[Window]\n"
                                            "Width=640\n"));
}

void tst_SettingsFile::unwritableDirectory()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath("Vexilo.ini");
    const QByteArray file = "[General]\nUseCamera=yes\n; a note\n";
    QVERIFY(store(path, file));
    {
        ReadOnlyDirectory readOnly(directory.path());
        QVERIFY2(!QFile(directory.filePath("probe")).open(QIODevice::WriteOnly), "the directory is still writable");
        {
            View view(path);
            QVERIFY(view.useCamera());
            view.setContourTolerance(3);
        }
        QCOMPARE(contents(path), file);
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Vexilo.ini"});
    }
    // The program goes on, and the next save can write again.
    {
        View view(path);
        view.setContourTolerance(3);
    }
    QVERIFY(contents(path).contains("ContourTolerance=3\n"));
}

// A lock file that cannot be taken or cleared, such as a directory under its name, costs the
// save but does not hang the program.
void tst_SettingsFile::lockNeverFree()
{
    const QByteArray file = "[General]\nContourTolerance=9\n";
    QVERIFY(store(sIniFile, file));
    QVERIFY(QDir().mkpath(sIniFile + ".lock"));
    const auto cleanup = qScopeGuard([this] { QDir(sIniFile + ".lock").removeRecursively(); });
    {
        View view;
        QCOMPARE(view.contourTolerance(), 9);
        view.setContourTolerance(4);
    }
    QCOMPARE(contents(sIniFile), file);
    QVERIFY(QFileInfo(sIniFile + ".lock").isDir());
}

void tst_SettingsFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("file");

    QByteArray garbage(64 * 1024, '\0');
    QRandomGenerator random(7);
    for (char &byte : garbage)
        byte = char(random.bounded(256));
    QByteArray junk;
    for (int i = 0; junk.size() < 10 * 1024 * 1024; ++i)
        junk += "junk line " + QByteArray::number(i % 50000) + " = \"x\\\\y\" , \\x41 ; z\n[s" + QByteArray::number(i % 7)
            + "\nno equals sign here\n";

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("binary garbage") << garbage;
    QTest::newRow("NUL bytes") << raw("[General]\nFilename=a\0b\nUseCamera=\0true\nContour\0=true\n\0\0\0");
    QTest::newRow("duplicate keys") << QByteArray("[General]\nUseCamera=true\nusecamera=false\nContourTolerance=1\n"
                                                  "[s]\nx=1\n[General]\nCONTOURTOLERANCE=2\n[S]\nX=2\n");
    QTest::newRow("every escape") << QByteArray("[General]\nFilename=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\\0\\101\\x41"
                                                "\\x1F600\\xffffffffffff\\q\\\n \"x,;=\" ,@@\\\n\nOther=\\x\n");
    QTest::newRow("markers") << QByteArray("[General]\nContourColor=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
                                           "Filename=@String(x)\nContourTolerance=@ByteArray(12)\nContour=@Invalid()\n");
    QTest::newRow("unclosed quote") << QByteArray("[General]\nFilename=\"/img/a.png\nUseCamera=true\n");
    QTest::newRow("10 MB of junk lines") << junk;
}

// Whatever the file holds, a view comes up, and what it writes back reads without a fault
// in QSettings' own reader and gives a later view the same settings.
void tst_SettingsFile::badFiles()
{
    QFETCH(QByteArray, file);
    QVERIFY(store(sIniFile, file));
    QString filename;
    bool useCamera;
    bool contour;
    QColor color;
    int tolerance;
    {
        View view;
        filename = view.filename();
        useCamera = view.useCamera();
        contour = view.contour();
        color = view.contourColor();
        tolerance = view.contourTolerance();
    }
    const QByteArray written = contents(sIniFile);
    QTemporaryDir directory;
    QVERIFY(store(directory.filePath("copy.ini"), written));
    QSettings qt(directory.filePath("copy.ini"), QSettings::IniFormat);
    qt.allKeys();
    QCOMPARE(qt.status(), QSettings::NoError);

    View later;
    QCOMPARE(later.filename(), filename);
    QCOMPARE(later.useCamera(), useCamera);
    QCOMPARE(later.contour(), contour);
    QCOMPARE(later.contourColor().name(), color.name());
    QCOMPARE(later.contourTolerance(), tolerance);
}

void tst_SettingsFile::directoryInPlace()
{
    QVERIFY(QDir().mkpath(sIniFile + "/inside"));
    {
        View view;
        QCOMPARE(view.filename(), QString());
        QCOMPARE(view.useCamera(), false);
        QCOMPARE(view.contourColor(), QColor());
        QCOMPARE(view.contourTolerance(), 0);
    }
    QVERIFY(QFileInfo(sIniFile + "/inside").isDir());
}

void tst_SettingsFile::twoScreens_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The first save of a first run puts a file where there was none; the second replaces it.
    QTest::newRow("first run") << QByteArray() << firstRunFile();
    QTest::newRow("file with another key") << QByteArray("[General]\nContourTolerance=7\nExtra=1\n")
                                          << QByteArray("[General]\n"
                                                        "ContourTolerance=7\n"
                                                        "Extra=1\n"
                                                        "Filename=\n"
                                                        "UseCamera=false\n"
                                                        "Contour=false\n"
                                                        "ContourColor=#000000\n");
}

// Vexilo.scr /s on an X server with two screens: one view per screen, each saving once
// when the run ends.
void tst_SettingsFile::twoScreens()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QVERIFY(!copyProgram(directory.path()).isEmpty());
    if (!before.isEmpty())
        QVERIFY(store(directory.filePath("Vexilo.ini"), before));

    VirtualDisplay display;
    QVERIFY(display.start());
    SettingsWrites writes(directory.path());
    QVERIFY(writes.isValid());

    QProcess saver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    saver.setProcessEnvironment(environment);
    saver.setProcessChannelMode(QProcess::ForwardedChannels);
    saver.start(directory.filePath("Vexilo.scr"), {"/s"});
    QVERIFY(saver.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(display.topLevels().size(), 2, 30000);

    display.pressButton(display.topLevels().first());
    QVERIFY(saver.waitForFinished(30000));
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);

    QCOMPARE(writes.count(), 2);
    QCOMPARE(contents(directory.filePath("Vexilo.ini")), after);
}

QTEST_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
