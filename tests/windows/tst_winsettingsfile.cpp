// Vexilo.ini as Vexilo.scr leaves it beside itself on Windows: the INI layout of Qt's settings
// class with CR LF line ends, the keys of a file kept in their order and letter case, new keys
// after them in the order they are written. Each case runs the screensaver until it has drawn,
// ends it with a key, and checks the file's bytes, which Windows' own QSettings writes as well
// when given the same file and values.
#include "filebytes.h"
#include "inifiles.h"
#include "pixelcounts.h"
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One flag view's read and write of the file, done by Qt's settings class itself.
void loadAndSave(const QString &sPath)
{
    QString sFilename;
    bool bUseCamera = false;
    bool bContour = false;
    QColor cContourColor(Qt::green);
    int iContourTolerance = 25;
    if (QFile::exists(sPath)) {
        QSettings settings(sPath, QSettings::IniFormat);
        sFilename = settings.value("Filename").toString();
        bUseCamera = settings.value("UseCamera").toBool();
        bContour = settings.value("Contour").toBool();
        cContourColor = QColor(settings.value("ContourColor").toString());
        iContourTolerance = settings.value("ContourTolerance").toInt();
    }
    // The view clears a file name that does not load.
    if (!sFilename.isEmpty() && QImage(sFilename).isNull())
        sFilename.clear();
    QSettings settings(sPath, QSettings::IniFormat);
    settings.setValue("Filename", sFilename);
    settings.setValue("UseCamera", bUseCamera);
    settings.setValue("Contour", bContour);
    settings.setValue("ContourColor", cContourColor.name());
    settings.setValue("ContourTolerance", iContourTolerance);
}

} // namespace

class tst_WinSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void written_data();
    void written();
};

void tst_WinSettingsFile::written_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // "{dir}" stands for the folder of the executable.
    QTest::newRow("no file: six lines") << QByteArray() << firstRunFile();
    QTest::newRow("order and letter case kept, keys matched in any case")
        << QByteArray("[General]\r\nContourTolerance=7\r\ncontourcolor=red\r\nFILENAME=\r\nUseCamera=false\r\n"
                      "contour=TRUE\r\n")
        << QByteArray("[General]\r\nContourTolerance=7\r\ncontourcolor=#ff0000\r\nFILENAME=\r\nUseCamera=false\r\n"
                      "contour=true\r\n");
    QTest::newRow("missing keys after, other keys and sections kept")
        << QByteArray("[General]\r\nContour=1\r\nOther=kept\r\n\r\n[Elsewhere]\r\nKey=value\r\n")
        << QByteArray("[General]\r\nContour=true\r\nOther=kept\r\nFilename=\r\nUseCamera=false\r\n"
                      "ContourColor=#000000\r\nContourTolerance=0\r\n\r\n[Elsewhere]\r\nKey=value\r\n");
    QTest::newRow("LF line ends become CR LF")
        << QByteArray("[General]\nFilename=\nUseCamera=0\nContour=false\nContourColor=#80ff0000\nContourTolerance=abc\n")
        << QByteArray("[General]\r\nFilename=\r\nUseCamera=false\r\nContour=false\r\nContourColor=#ff0000\r\n"
                      "ContourTolerance=0\r\n");
    QTest::newRow("image name with an accent")
        << QByteArray("[General]\r\nFilename={dir}/flag\\xe9.png\r\nUseCamera=false\r\nContour=false\r\n"
                      "ContourColor=#0000ff\r\nContourTolerance=-7\r\n")
        << QByteArray("[General]\r\nFilename={dir}/flag\\xe9.png\r\nUseCamera=false\r\nContour=false\r\n"
                      "ContourColor=#0000ff\r\nContourTolerance=-7\r\n");
    QTest::newRow("image that does not load is forgotten")
        << QByteArray("[General]\r\nFilename={dir}/missing.png\r\nUseCamera=false\r\nContour=false\r\n"
                      "ContourColor=#0000ff\r\nContourTolerance=30\r\n")
        << QByteArray("[General]\r\nFilename=\r\nUseCamera=false\r\nContour=false\r\nContourColor=#0000ff\r\n"
                      "ContourTolerance=30\r\n");
}

void tst_WinSettingsFile::written()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    const QByteArray dir = vexilo.folder().toUtf8();
    before.replace("{dir}", dir);
    after.replace("{dir}", dir);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(vexilo.folder() + QString::fromUtf8("/flag\xc3\xa9.png")));
    if (!before.isNull())
        QVERIFY(store(vexilo.settingsFile(), before));

    vexilo.start({"/s"});
    QVERIFY(vexilo.waitForScreensaver());
    // Drawn, so that its picture is loaded, before it ends.
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(Win32Desktop::grabScreen(Win32Desktop::screenRect())) > 500 * 64, 60000);
    Win32Desktop::sendKey(VK_ESCAPE);
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitCode(), 0);

    QCOMPARE(contents(vexilo.settingsFile()), after);
    QCOMPARE(QDir(vexilo.workingFolder()).entryList(QDir::Files), QStringList());

    // Qt's settings class on Windows, given the same file, writes the same bytes.
    QTemporaryDir reference;
    const QString sReference = reference.filePath("Vexilo.ini");
    if (!before.isNull())
        QVERIFY(store(sReference, before));
    loadAndSave(sReference);
    QCOMPARE(contents(sReference), after);
}

QTEST_MAIN(tst_WinSettingsFile)
#include "tst_winsettingsfile.moc"
