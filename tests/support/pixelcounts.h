#ifndef PIXELCOUNTS_H
#define PIXELCOUNTS_H

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

#include <algorithm>
#include <functional>

// What a picture of the screen shows, counted: the pixels that pass a test, and the hues present.
namespace PixelCounts {

inline int count(const QImage &image, const std::function<bool(QRgb)> &test)
{
    int iCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y)))
                ++iCount;
        }
    }
    return iCount;
}

// A pixel brighter than the black around the cloth.
inline bool isLit(QRgb rgb)
{
    return qGray(rgb) > 24;
}

inline int lit(const QImage &image)
{
    return count(image, isLit);
}

// How many of the six hue sectors the clearly coloured pixels of a picture fill, counting a
// sector when it holds at least one pixel in a thousand.
inline int hueSectors(const QImage &image)
{
    QVector<int> vSectors(6, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour(image.pixel(x, y));
            if (colour.saturation() > 100 && colour.value() > 60)
                ++vSectors[colour.hue() / 60];
        }
    }
    const int iMinimum = image.width() * image.height() / 1000;
    return int(std::count_if(vSectors.begin(), vSectors.end(), [iMinimum](int i) { return i >= iMinimum; }));
}

// What a pixel of the lit cloth shows. The lit material tints the texture but keeps a pure
// red, green or blue texel pure: it scales the channels and brings up none the texel lacks.
// A channel counts as present above half the brightest one and as absent below a quarter of
// it; dark pixels (background, shadow) have no hue.
enum class Hue { Dark, Red, Green, Blue, Yellow, Magenta, White, Other };

inline Hue hueOf(QRgb rgb)
{
    const int r = qRed(rgb);
    const int g = qGreen(rgb);
    const int b = qBlue(rgb);
    const int m = qMax(r, qMax(g, b));
    if (m < 40)
        return Hue::Dark;
    const bool bR = r > m / 2, bG = g > m / 2, bB = b > m / 2;
    const bool bNoR = r < m / 4, bNoG = g < m / 4, bNoB = b < m / 4;
    if (bR && bG && bB)
        return Hue::White;
    if (bR && bNoG && bNoB)
        return Hue::Red;
    if (bG && bNoR && bNoB)
        return Hue::Green;
    if (bB && bNoR && bNoG)
        return Hue::Blue;
    if (bR && bG && bNoB)
        return Hue::Yellow;
    if (bR && bB && bNoG)
        return Hue::Magenta;
    return Hue::Other;
}

// How many pixels of a frame show each hue; iLit counts those that are not dark.
struct Hues
{
    int iLit = 0;
    int iRed = 0;
    int iGreen = 0;
    int iBlue = 0;
    int iYellow = 0;
    int iMagenta = 0;
    int iWhite = 0;

    Hues() = default;
    explicit Hues(const QImage &frame)
    {
        const QImage image = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                switch (hueOf(line[x])) {
                case Hue::Dark: continue;
                case Hue::Red: ++iRed; break;
                case Hue::Green: ++iGreen; break;
                case Hue::Blue: ++iBlue; break;
                case Hue::Yellow: ++iYellow; break;
                case Hue::Magenta: ++iMagenta; break;
                case Hue::White: ++iWhite; break;
                case Hue::Other: break;
                }
                ++iLit;
            }
        }
    }

    QString toString() const
    {
        return QStringLiteral("lit %1: red %2, green %3, blue %4, yellow %5, magenta %6, white %7")
            .arg(iLit).arg(iRed).arg(iGreen).arg(iBlue).arg(iYellow).arg(iMagenta).arg(iWhite);
    }
};

// Of the pixels with a hue, the share in magenta, the colour of the settings tests' image, which
// no flag of the built-in mosaic shows much of; -1 when nothing is lit.
inline double magentaShare(const QImage &image)
{
    const Hues hues(image);
    return hues.iLit ? double(hues.iMagenta) / hues.iLit : -1.0;
}

} // namespace PixelCounts

#endif // PIXELCOUNTS_H
