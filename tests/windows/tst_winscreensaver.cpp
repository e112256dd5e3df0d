// The screensaver as Windows starts it: Vexilo.scr /s covers the screen with one window, ends
// with exit code 0 on a key, a button or sustained mouse movement, and the S key copies the
// frame, the lit and textured cloth, to the clipboard as an opaque picture.
#include "filebytes.h"
#include "pixelcounts.h"
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QFile>
#include <QImage>
#include <QtTest>

#include <algorithm>

using namespace PixelCounts;
using namespace Win32Desktop;

namespace {

// The spread of brightness over the pixels of a hue: from the 5th to the 95th percentile.
int brightnessSpread(const QImage &image, Hue hue)
{
    QVector<int> vValues;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (hueOf(image.pixel(x, y)) == hue)
                vValues << QColor(image.pixel(x, y)).value();
        }
    }
    if (vValues.size() < 20)
        return 0;
    std::sort(vValues.begin(), vValues.end());
    return vValues.at(vValues.size() * 95 / 100) - vValues.at(vValues.size() * 5 / 100);
}

} // namespace

class tst_WinScreensaver : public QObject
{
    Q_OBJECT

private slots:
    void fullScreen();
    void ends_data();
    void ends();
    void copiesFrame_data();
    void copiesFrame();
};

void tst_WinScreensaver::fullScreen()
{
    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    vexilo.start({"/s"});
    const HWND hSaver = vexilo.waitForScreensaver();
    QVERIFY(hSaver);
    QCOMPARE(GetSystemMetrics(SM_CMONITORS), 1);
    QCOMPARE(windowRect(hSaver), screenRect());
    QCOMPARE(GetWindowLongW(hSaver, GWL_STYLE) & WS_CAPTION, 0);
    // The flag shows on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(lit(grabScreen(screenRect())) > screenRect().width() * screenRect().height() / 20, 60000);

    // The hidden pointer is not looked at here: under Wine the pointer's handle that another
    // process can read does not lead to its image.

    sendKey(VK_ESCAPE);
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitCode(), 0);
}

void tst_WinScreensaver::ends_data()
{
    QTest::addColumn<QString>("sInput");

    QTest::newRow("space key") << "space";
    QTest::newRow("escape key") << "escape";
    QTest::newRow("shift key alone") << "shift";
    QTest::newRow("left button") << "left";
    QTest::newRow("right button") << "right";
    QTest::newRow("mouse movement") << "move";
}

void tst_WinScreensaver::ends()
{
    QFETCH(QString, sInput);

    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    vexilo.start({"/S"});
    QVERIFY(vexilo.waitForScreensaver());

    if (sInput == QLatin1String("space"))
        sendKey(VK_SPACE);
    else if (sInput == QLatin1String("escape"))
        sendKey(VK_ESCAPE);
    else if (sInput == QLatin1String("shift"))
        sendKey(VK_SHIFT);
    else if (sInput == QLatin1String("left"))
        sendButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    else if (sInput == QLatin1String("right"))
        sendButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);

    if (sInput == QLatin1String("move")) {
        // Windows merges moves that queue up, so the pointer moves one step at a time.
        for (int i = 0; i < 500 && vexilo.isRunning(); ++i) {
            movePointer(100 + (i % 50) * 10, 100 + (i % 2) * 10);
            QTest::qWait(20);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(vexilo.process().exitCode(), 0);
    QVERIFY(QFile::exists(vexilo.settingsFile()));
}

void tst_WinScreensaver::copiesFrame_data()
{
    QTest::addColumn<bool>("bJpeg");

    QTest::newRow("built-in image") << false;
    QTest::newRow("JPEG file, red and blue halves") << true;
}

void tst_WinScreensaver::copiesFrame()
{
    QFETCH(bool, bJpeg);

    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    if (bJpeg) {
        QImage halves(256, 256, QImage::Format_RGB32);
        halves.fill(QColor(0, 0, 255));
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 128; ++x)
                halves.setPixel(x, y, qRgb(255, 0, 0));
        }
        const QString sImage = vexilo.folder() + QStringLiteral("/halves.jpg");
        QVERIFY(halves.save(sImage, "jpg", 95));
        QVERIFY(store(vexilo.settingsFile(), "[General]\r\nFilename=" + sImage.toUtf8() + "\r\n"));
    }

    vexilo.start({"/s"});
    QVERIFY(vexilo.waitForScreensaver());
    const DWORD iSequence = GetClipboardSequenceNumber();
    sendKey('S');
    QTRY_VERIFY_WITH_TIMEOUT(GetClipboardSequenceNumber() != iSequence, 30000);
    const Bitmap bitmap = clipboardBitmap();
    QVERIFY(vexilo.isRunning());

    const QImage frame = bitmap.image;
    QCOMPARE(frame.size(), screenRect().size());
    // Opaque, also for programs that take the alpha of a bitmap that has an alpha mask.
    QVERIFY(bitmap.iBitCount == 24 || bitmap.iBitCount == 32);
    QCOMPARE(count(frame, [](QRgb rgb) { return qAlpha(rgb) != 255; }), 0);
    // Black around the cloth, and the cloth a good part of the screen.
    QCOMPARE(qGray(frame.pixel(2, 2)), 0);
    QCOMPARE(qGray(frame.pixel(2, frame.height() - 3)), 0);
    const int iLit = lit(frame);
    QVERIFY2(iLit > frame.width() * frame.height() / 20, qPrintable(QString::number(iLit)));

    if (bJpeg) {
        // Both halves of the picture show, each shaded by the light as the cloth folds.
        const Hues hues(frame);
        QVERIFY2(hues.iRed > iLit / 10 && hues.iBlue > iLit / 10, qPrintable(hues.toString()));
        const int iSpread = brightnessSpread(frame, Hue::Red);
        QVERIFY2(iSpread > 25, qPrintable(QString::number(iSpread)));
    } else {
        // The mosaic's flags in many colours: the picture is on the cloth.
        const int iSectors = hueSectors(frame);
        QVERIFY2(iSectors >= 4, qPrintable(QString::number(iSectors)));
    }

    sendKey(VK_ESCAPE);
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitCode(), 0);
}

QTEST_MAIN(tst_WinScreensaver)
#include "tst_winscreensaver.moc"
