// Tells what a picture shows, for scripts that check screenshots:
// imagestats IMAGE prints "lit=PERCENT colours=N red=PERCENT", the share of pixels that are not
// black (a channel above 40), the number of distinct colours at 4 bits per channel among them,
// and the share of those lit pixels that are plain red (as XScreenSaver's error box is drawn).
#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList lArguments = QCoreApplication::arguments();
    if (lArguments.size() != 2) {
        std::fprintf(stderr, "usage: imagestats IMAGE\n");
        return 2;
    }
    const QImage image = QImage(lArguments.at(1)).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return 1;
    qint64 iLit = 0;
    qint64 iRed = 0;
    QSet<QRgb> sColours;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *pLine = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = pLine[x];
            if (qRed(rgb) > 40 || qGreen(rgb) > 40 || qBlue(rgb) > 40) {
                ++iLit;
                if (qRed(rgb) > 150 && qGreen(rgb) < 80 && qBlue(rgb) < 80)
                    ++iRed;
                sColours.insert(rgb & 0xf0f0f0);
            }
        }
    }
    std::printf("lit=%d colours=%d red=%d\n", int(100 * iLit / qMax(qint64(1), qint64(image.width()) * image.height())),
                int(sColours.size()), int(100 * iRed / qMax(qint64(1), iLit)));
    return 0;
}
