// Vexilo.ini where Windows keeps screensavers: in a folder the user cannot write, the settings
// go to the user's own configuration folder. Each run is the screensaver, ended with a key once
// it has drawn. The program's read-only folder, with an administrator's settings file naming
// magenta.png beside the folder, comes from readonlyprogram, which runs this test.
#include "filebytes.h"
#include "pixelcounts.h"
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QFileInfo>
#include <QtTest>

class tst_WinSettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readOnlyFolder();
    void cleanup();

private:
    // Runs the screensaver until it has drawn and ends it; the share of magenta it showed, or a
    // negative number when it did not draw or end as it should.
    double run();

    QString userFile() const;
    QString sFolder;
    QScopedPointer<VexiloProcess> pVexilo;
};

QString tst_WinSettingsLocation::userFile() const
{
    return QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")) + QStringLiteral("/Vexilo/Vexilo.ini");
}

void tst_WinSettingsLocation::init()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("LOCALAPPDATA"));
    QVERIFY2(!qEnvironmentVariableIsEmpty("VEXILO_READONLY_PROGRAM"), "run by readonlyprogram");
    // Wine's drive Z: is the root of the Linux file system.
    sFolder = QStringLiteral("Z:") + qEnvironmentVariable("VEXILO_READONLY_PROGRAM");
    QDir(QFileInfo(userFile()).path()).removeRecursively();
    pVexilo.reset(new VexiloProcess(sFolder + QStringLiteral("/Vexilo.scr")));
    QVERIFY(pVexilo->isValid());
}

void tst_WinSettingsLocation::cleanup()
{
    pVexilo.reset();
    QDir(QFileInfo(userFile()).path()).removeRecursively();
}

double tst_WinSettingsLocation::run()
{
    pVexilo->start({"/s"});
    if (!pVexilo->waitForScreensaver())
        return -2.0;
    double dShare = -1.0;
    // Drawn over a good part of the screen, so that the share is the flag's.
    const bool bDrawn = QTest::qWaitFor(
        [&] {
            const QImage screen = Win32Desktop::grabScreen(Win32Desktop::screenRect());
            dShare = PixelCounts::magentaShare(screen);
            return PixelCounts::lit(screen) > 500 * 64;
        },
        60000);
    Win32Desktop::sendKey(VK_ESCAPE);
    if (!QTest::qWaitFor([&] { return !pVexilo->isRunning(); }, 30000) || pVexilo->process().exitCode() != 0)
        return -3.0;
    return bDrawn ? dShare : -1.0;
}

// The administrator's file beside the program is where the user's own file starts; from then
// on each run reads what the one before wrote there, and the program's folder never changes.
void tst_WinSettingsLocation::readOnlyFolder()
{
    const QString sImage = QFileInfo(sFolder).path() + QStringLiteral("/magenta.png");
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QVERIFY(image.save(sImage));
    QCOMPARE(contents(pVexilo->settingsFile()), "[General]\r\nFilename=" + sImage.toUtf8()
                                                    + "\r\nContourTolerance=41\r\nContourColor=#0000ff\r\n");
    QVERIFY2(!QFile(pVexilo->folder() + "/probe").open(QIODevice::WriteOnly),
             "the program's folder is writable for this user");
    const QMap<QString, QByteArray> mFolder = folderSnapshot(pVexilo->folder());

    // The first run shows the administrator's image and keeps its settings as the user's own.
    double dShare = run();
    qDebug("administrator's image: %.2f magenta", dShare);
    QVERIFY(dShare > 0.5);
    QCOMPARE(contents(userFile()), "[General]\r\nFilename=" + sImage.toUtf8()
                                      + "\r\nUseCamera=false\r\nContour=false\r\nContourColor=#0000ff\r\n"
                                        "ContourTolerance=41\r\n");

    // With the image gone, the next run forgets it in the user's file.
    QVERIFY(QFile::rename(sImage, sImage + ".away"));
    QVERIFY(run() >= 0);
    QVERIFY(QFile::rename(sImage + ".away", sImage));
    QVERIFY(contents(userFile()).contains("\r\nFilename=\r\n"));

    // The run after that reads the user's file, not the administrator's that still names the
    // image: the built-in flags show.
    dShare = run();
    qDebug("built-in image: %.2f magenta", dShare);
    QVERIFY(dShare >= 0 && dShare < 0.1);
    QCOMPARE(contents(userFile()), QByteArray("[General]\r\nFilename=\r\nUseCamera=false\r\nContour=false\r\n"
                                             "ContourColor=#0000ff\r\nContourTolerance=41\r\n"));

    QCOMPARE(folderSnapshot(pVexilo->folder()), mFolder);
}

QTEST_MAIN(tst_WinSettingsLocation)
#include "tst_winsettingslocation.moc"
