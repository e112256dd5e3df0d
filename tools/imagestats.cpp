// Tells what a picture shows, for scripts that check screenshots:
// imagestats IMAGE [LEFT TOP WIDTH HEIGHT [RRGGBB]] prints "lit=PERCENT colours=N red=PERCENT",
// the share of pixels that are not black (a channel above 40), the number of distinct colours at
// 4 bits per channel among them, and the share of those lit pixels that are plain red (as
// XScreenSaver's error box is drawn), in the whole picture or in the rectangle given; with a
// colour, also "match=N", the number of pixels there within 16 of it in every channel.
#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList lArguments = QCoreApplication::arguments();
    if (lArguments.size() != 2 && lArguments.size() != 6 && lArguments.size() != 7) {
        std::fprintf(stderr, "usage: imagestats IMAGE [LEFT TOP WIDTH HEIGHT [RRGGBB]]\n");
        return 2;
    }
    const QImage image = QImage(lArguments.at(1)).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return 1;
    QRect rRegion = image.rect();
    if (lArguments.size() >= 6) {
        rRegion = QRect(lArguments.at(2).toInt(), lArguments.at(3).toInt(), lArguments.at(4).toInt(),
                        lArguments.at(5).toInt()) & image.rect();
    }
    bool bColour = lArguments.size() == 7;
    const QRgb rgbMatch = bColour ? QRgb(lArguments.at(6).toUInt(nullptr, 16)) : 0;
    qint64 iLit = 0;
    qint64 iRed = 0;
    qint64 iMatch = 0;
    QSet<QRgb> sColours;
    for (int y = rRegion.top(); y <= rRegion.bottom(); ++y) {
        const QRgb *pLine = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = rRegion.left(); x <= rRegion.right(); ++x) {
            const QRgb rgb = pLine[x];
            if (qRed(rgb) > 40 || qGreen(rgb) > 40 || qBlue(rgb) > 40) {
                ++iLit;
                if (qRed(rgb) > 150 && qGreen(rgb) < 80 && qBlue(rgb) < 80)
                    ++iRed;
                sColours.insert(rgb & 0xf0f0f0);
            }
            if (bColour && std::abs(qRed(rgb) - qRed(rgbMatch)) <= 16 &&
                std::abs(qGreen(rgb) - qGreen(rgbMatch)) <= 16 && std::abs(qBlue(rgb) - qBlue(rgbMatch)) <= 16)
                ++iMatch;
        }
    }
    const qint64 iArea = qMax(qint64(1), qint64(rRegion.width()) * rRegion.height());
    std::printf("lit=%d colours=%d red=%d", int(100 * iLit / iArea), int(sColours.size()),
                int(100 * iRed / qMax(qint64(1), iLit)));
    if (bColour)
        std::printf(" match=%lld", static_cast<long long>(iMatch));
    std::printf("\n");
    return 0;
}
