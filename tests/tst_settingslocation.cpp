// Where the settings live when the program's folder cannot be written: real Vexilo.scr
// previews, run as an unprivileged user in a window of the stand-in host, and the files they
// leave in that user's configuration folder and beside the program.
#include "filebytes.h"
#include "inifiles.h"
#include "pixelcounts.h"
#include "previewhostprocess.h"
#include "programcopy.h"
#include "xinput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user the program runs as when the tests run as root.
const uint kUser = 65534;
const QSize kHostSize(200, 150);

// A machine-wide installation: the program in a folder of its own, a user's home folder, and
// an image any user can read.
class Installation
{
public:
    bool prepare(bool bWritableFolder)
    {
        if (!root.isValid())
            return false;
        bRoot = geteuid() == 0;
        sFolder = root.filePath("program");
        sHome = root.filePath("home");
        sImage = root.filePath("magenta.png");
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 255));
        if (!QDir().mkpath(sFolder) || !QDir().mkpath(sHome) || !image.save(sImage)
            || copyProgram(sFolder) != program())
            return false;
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(root.path(), readOnly | QFile::WriteOwner);
        QFile::setPermissions(sHome, readOnly | QFile::WriteOwner);
        // The X server admits the user with the authority this test has.
        const QString sAuthority = qEnvironmentVariable("XAUTHORITY");
        if (!sAuthority.isEmpty() && !QFile::copy(sAuthority, authority()))
            return false;
        if (bRoot) {
            for (const QString &sPath : {sHome, authority()}) {
                if (QFileInfo::exists(sPath) && chown(QFile::encodeName(sPath).constData(), kUser, kUser) != 0)
                    return false;
            }
            if (bWritableFolder && chown(QFile::encodeName(sFolder).constData(), kUser, kUser) != 0)
                return false;
        }
        return QFile::setPermissions(sFolder, bWritableFolder ? readOnly | QFile::WriteOwner : readOnly);
    }

    ~Installation() { QFile::setPermissions(sFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    QString folder() const { return sFolder; }
    QString program() const { return sFolder + "/Vexilo.scr"; }
    QString besideFile() const { return sFolder + "/Vexilo.ini"; }
    QString userFile() const { return sHome + "/.config/Vexilo/Vexilo.ini"; }
    QString home() const { return sHome; }
    QString image() const { return sImage; }
    QString path(const QString &sName) const { return root.filePath(sName); }
    // The system's configuration folders the program is started with; unset when empty.
    QString sConfigDirs;

    // Runs Vexilo.scr /p in a new window of the stand-in host, as the user, until its flag
    // shows; then ends the host's window and the program. The host's picture of the flag
    // comes back through pPicture.
    bool preview(QImage *pPicture)
    {
        PreviewHostProcess host;
        if (!host.start(kHostSize))
            return false;
        const WId hostWindow = WId(host.window());

        QProcess preview;
        start(preview, {QStringLiteral("/p"), QString::number(hostWindow)});

        // The flag is drawn over a good part of the host's area, on black where the host's
        // own window is grey.
        const bool bShown = QTest::qWaitFor(
            [&] {
                *pPicture = QGuiApplication::primaryScreen()
                                ->grabWindow(hostWindow, 0, 0, kHostSize.width(), kHostSize.height())
                                .toImage();
                const int iLit = PixelCounts::lit(*pPicture);
                const int iArea = kHostSize.width() * kHostSize.height();
                return preview.state() == QProcess::NotRunning || (iLit > iArea / 10 && iLit < iArea * 9 / 10);
            },
            60000);
        // The end of its input ends the host, and its window with it.
        host.quit();
        host.waitForFinished(10000);
        const bool bEnded = preview.waitForFinished(30000) && preview.exitStatus() == QProcess::NormalExit
                            && preview.exitCode() == 0;
        return bShown && bEnded;
    }

    // Starts Vexilo.scr with the arguments, as the user, in the user's home folder.
    void start(QProcess &process, const QStringList &lArguments) const
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", sHome);
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_RUNTIME_DIR");
        if (!sConfigDirs.isEmpty())
            environment.insert("XDG_CONFIG_DIRS", sConfigDirs);
        if (QFileInfo::exists(authority()))
            environment.insert("XAUTHORITY", authority());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(sHome);
        if (bRoot)
            process.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program()}
                                         + lArguments);
        else
            process.start(program(), lArguments);
    }

    // Gives the user a file or folder made here, as the user would have made it.
    bool giveToUser(const QString &sPath) const
    {
        return !bRoot || chown(QFile::encodeName(sPath).constData(), kUser, kUser) == 0;
    }

private:
    QString authority() const { return sHome + "/.Xauthority"; }

    QTemporaryDir root;
    bool bRoot = false;
    QString sFolder;
    QString sHome;
    QString sImage;
};

} // namespace

class tst_SettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyFolder();
    void writableFolder();
    void fifoInPlace_data();
    void fifoInPlace();
    void administratorsDefaults_data();
    void administratorsDefaults();
    void lockIsFifo();
};

// The administrator's file beside the program is where the user's own file starts; from then
// on each run reads what the one before wrote there, and the program's folder never changes.
void tst_SettingsLocation::readOnlyFolder()
{
    Installation installation;
    QVERIFY(installation.prepare(false));
    QVERIFY(store(installation.besideFile(), "[General]\nFilename=" + installation.image().toUtf8()
                                                  + "\nContourTolerance=41\nContourColor=#0000ff\n"));
    const QMap<QString, QByteArray> mFolder = folderSnapshot(installation.folder());

    // The first run shows the administrator's image and keeps its settings as the user's own.
    QImage picture;
    QVERIFY(installation.preview(&picture));
    qDebug("administrator's image: %.2f magenta", PixelCounts::magentaShare(picture));
    QVERIFY(PixelCounts::magentaShare(picture) > 0.5);
    QCOMPARE(contents(installation.userFile()), "[General]\nFilename=" + installation.image().toUtf8()
                        + "\nUseCamera=false\nContour=false\nContourColor=#0000ff\nContourTolerance=41\n");

    // With the image gone, the next run forgets it in the user's file.
    QVERIFY(QFile::rename(installation.image(), installation.image() + ".away"));
    QVERIFY(installation.preview(&picture));
    QVERIFY(QFile::rename(installation.image() + ".away", installation.image()));
    QVERIFY(contents(installation.userFile()).contains("\nFilename=\n"));

    // The run after that reads the user's file, not the administrator's that still names the
    // image: the built-in flags show.
    QVERIFY(installation.preview(&picture));
    qDebug("built-in image: %.2f magenta", PixelCounts::magentaShare(picture));
    QVERIFY(PixelCounts::magentaShare(picture) < 0.1);
    QCOMPARE(contents(installation.userFile()),
             QByteArray("[General]\nFilename=\nUseCamera=false\nContour=false\nContourColor=#0000ff\nContourTolerance=41\n"));

    QCOMPARE(folderSnapshot(installation.folder()), mFolder);
}

// Where the user may write beside the program, the settings stay there, as they always have.
void tst_SettingsLocation::writableFolder()
{
    Installation installation;
    QVERIFY(installation.prepare(true));
    QImage picture;
    QVERIFY(installation.preview(&picture));
    QCOMPARE(contents(installation.besideFile()), firstRunFile());
    QCOMPARE(QDir(installation.folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"Vexilo.ini", "Vexilo.scr"}));
    QVERIFY(!QFileInfo::exists(installation.home() + "/.config/Vexilo"));
}

void tst_SettingsLocation::fifoInPlace_data()
{
    QTest::addColumn<bool>("bUserFile");
    QTest::addColumn<bool>("bWriter");

    QTest::newRow("beside the program, no writer") << false << false;
    QTest::newRow("beside the program, a writer comes and goes") << false << true;
    QTest::newRow("the user's own file, the program's folder read-only") << true << false;
}

// A FIFO where the settings file goes is there but unreadable, as a folder there is: nothing
// opens it (opening one waits for a writer), so the screensaver shows the built-in flag with
// every key missing, ends on a key, and leaves the FIFO as it was, with nothing written into it.
void tst_SettingsLocation::fifoInPlace()
{
    QFETCH(bool, bUserFile);
    QFETCH(bool, bWriter);
    XInput input;
    QVERIFY(input.isValid());
    Installation installation;
    QVERIFY(installation.prepare(!bUserFile));
    const QString sFifo = bUserFile ? installation.userFile() : installation.besideFile();
    QVERIFY(QDir().mkpath(QFileInfo(sFifo).path()));
    QVERIFY(mkfifo(QFile::encodeName(sFifo).constData(), 0600) == 0);
    if (bUserFile) {
        QVERIFY(installation.giveToUser(installation.home() + "/.config"));
        QVERIFY(installation.giveToUser(QFileInfo(sFifo).path()));
        // The administrator's file, which a user's own file, once there, stands in front of.
        QVERIFY(store(installation.besideFile(), "[General]\nFilename=" + installation.image().toUtf8() + "\n"));
    }
    QVERIFY(installation.giveToUser(sFifo));
    struct stat before = {};
    QVERIFY(stat(QFile::encodeName(sFifo).constData(), &before) == 0);
    const QMap<QString, QByteArray> mFolder = bUserFile ? folderSnapshot(installation.folder()) : QMap<QString, QByteArray>();

    // The test's own end for reading catches anything written into the FIFO.
    const int iReader = open(QFile::encodeName(sFifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(iReader >= 0);
    const auto closeReader = qScopeGuard([iReader] { close(iReader); });
    const QByteArray offered = "[General]\nFilename=" + installation.image().toUtf8() + "\nContourTolerance=41\n";
    int iWriter = -1;
    if (bWriter) {
        iWriter = open(QFile::encodeName(sFifo).constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(iWriter >= 0);
        QCOMPARE(write(iWriter, offered.constData(), size_t(offered.size())), ssize_t(offered.size()));
    }
    const auto closeWriter = qScopeGuard([&iWriter] {
        if (iWriter >= 0)
            close(iWriter);
    });

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    input.moveTo(screen.center());
    QProcess saver;
    installation.start(saver, {QStringLiteral("/s")});
    QVERIFY(saver.waitForStarted(10000));
    // The built-in flags, not the magenta image the FIFO offers or the administrator's file names.
    QImage picture;
    QTRY_VERIFY_WITH_TIMEOUT((picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                              PixelCounts::lit(picture) > screen.width() * screen.height() / 10),
                             60000);
    qDebug("magenta share %.2f", PixelCounts::magentaShare(picture));
    QVERIFY(PixelCounts::magentaShare(picture) < 0.1);
    if (bWriter) {
        close(iWriter);
        iWriter = -1;
    }

    input.key(kKeyEscape, true);
    input.key(kKeyEscape, false);
    QVERIFY(saver.waitForFinished(30000));
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);

    struct stat after = {};
    QVERIFY(stat(QFile::encodeName(sFifo).constData(), &after) == 0);
    QVERIFY(S_ISFIFO(after.st_mode));
    QCOMPARE(after.st_ino, before.st_ino);
    QByteArray received(offered.size() + 4096, '\0');
    const ssize_t iRead = read(iReader, received.data(), size_t(received.size()));
    received.resize(int(qMax<ssize_t>(0, iRead)));
    QCOMPARE(received, bWriter ? offered : QByteArray());
    const QStringList lAll = {QStringLiteral("Vexilo.ini"), QStringLiteral("Vexilo.scr")};
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(installation.folder()).entryList(everything), lAll);
    if (bUserFile) {
        QCOMPARE(folderSnapshot(installation.folder()), mFolder);
        QCOMPARE(QDir(QFileInfo(sFifo).path()).entryList(everything), QStringList{QStringLiteral("Vexilo.ini")});
    } else {
        QVERIFY(!QFileInfo::exists(installation.home() + "/.config/Vexilo"));
    }
}

void tst_SettingsLocation::administratorsDefaults_data()
{
    // What follows "[General]" and the line naming the picture: in the system folder's file
    // (none where null), in the file beside the program (which names the picture only where
    // there is no system file), and in the user's first file.
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("beside");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("system folder, picture and tolerance")
        << QByteArray("\nContourTolerance=52\n") << QByteArray("\nContourTolerance=41\n")
        << QByteArray("\nUseCamera=false\nContour=false\nContourColor=#00ff00\nContourTolerance=52\n");
    // An administrator names what differs from a first run; the rest is as on a first run.
    QTest::newRow("system folder, only the picture")
        << QByteArray("\n") << QByteArray("\nContourTolerance=41\n")
        << QByteArray("\nUseCamera=false\nContour=false\nContourColor=#00ff00\nContourTolerance=25\n");
    // The file beside the program is read as any settings file: a key it lacks counts as lost.
    QTest::newRow("beside the program only, only the picture")
        << QByteArray() << QByteArray("\n")
        << QByteArray("\nUseCamera=false\nContour=false\nContourColor=#000000\nContourTolerance=0\n");
}

// The administrator's defaults in the system's configuration folders come before the file
// beside the program; they are read for the user's first run and never written.
void tst_SettingsLocation::administratorsDefaults()
{
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, beside);
    QFETCH(QByteArray, expected);
    Installation installation;
    QVERIFY(installation.prepare(false));
    const QByteArray picture = "[General]\nFilename=" + installation.image().toUtf8();
    QVERIFY(store(installation.besideFile(), system.isNull() ? picture + beside : "[General]" + beside));
    const QString sDefaults = installation.path("xdg/Vexilo/Vexilo.ini");
    if (!system.isNull()) {
        QVERIFY(QDir().mkpath(QFileInfo(sDefaults).path()));
        QVERIFY(store(sDefaults, picture + system));
    }
    installation.sConfigDirs = installation.path("none") + ":" + installation.path("xdg");
    const QMap<QString, QByteArray> mDefaults = folderSnapshot(installation.path("xdg"));
    const QMap<QString, QByteArray> mFolder = folderSnapshot(installation.folder());

    QImage shown;
    QVERIFY(installation.preview(&shown));
    QVERIFY(PixelCounts::magentaShare(shown) > 0.5);
    QCOMPARE(contents(installation.userFile()), picture + expected);
    QCOMPARE(folderSnapshot(installation.path("xdg")), mDefaults);
    QCOMPARE(folderSnapshot(installation.folder()), mFolder);
}

// A FIFO where the save takes its lock would hold the save for ever: the screensaver ends on a
// key as always and leaves the settings file as it was.
void tst_SettingsLocation::lockIsFifo()
{
    XInput input;
    QVERIFY(input.isValid());
    Installation installation;
    QVERIFY(installation.prepare(true));
    const QByteArray before = "[General]\nContourTolerance=41\n";
    QVERIFY(store(installation.besideFile(), before));
    QVERIFY(installation.giveToUser(installation.besideFile()));
    const QString sLock = installation.besideFile() + ".lock";
    QVERIFY(mkfifo(QFile::encodeName(sLock).constData(), 0600) == 0);
    QVERIFY(installation.giveToUser(sLock));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    input.moveTo(screen.center());
    QProcess saver;
    installation.start(saver, {QStringLiteral("/s")});
    QVERIFY(saver.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(QGuiApplication::primaryScreen()->grabWindow(0).toImage())
                                 > screen.width() * screen.height() / 10,
                             60000);
    QElapsedTimer tEnd;
    tEnd.start();
    input.key(kKeyEscape, true);
    input.key(kKeyEscape, false);
    QVERIFY(saver.waitForFinished(30000));
    qDebug("ended %lld ms after the key", tEnd.elapsed());
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
    QCOMPARE(contents(installation.besideFile()), before);
    QVERIFY(QFileInfo(sLock).exists() && !QFileInfo(sLock).isFile());
}

QTEST_MAIN(tst_SettingsLocation)
#include "tst_settingslocation.moc"
