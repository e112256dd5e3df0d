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

// Pixels brighter than the black around the cloth.
inline int lit(const QImage &image)
{
    return count(image, [](QRgb rgb) { return qGray(rgb) > 24; });
}

// Of the lit pixels, the share in pure magenta, the colour of the settings tests' image, which no
// flag of the built-in mosaic shows much of; -1 when nothing is lit.
inline double magentaShare(const QImage &image)
{
    const int iLit = lit(image);
    const int iMagenta = count(image, [](QRgb rgb) {
        return qGray(rgb) > 24 && qRed(rgb) > qGreen(rgb) + 60 && qBlue(rgb) > qGreen(rgb) + 60;
    });
    return iLit ? double(iMagenta) / iLit : -1.0;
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

// How many pixels of a frame show each pure hue. The lit material tints the texture but
// keeps a pure red, green or blue texel pure; dark pixels (background, shadow) count as none.
struct Hues
{
    int iLit = 0;
    int iRed = 0;
    int iGreen = 0;
    int iBlue = 0;
    int iYellow = 0;
    int iWhite = 0;

    Hues() = default;
    explicit Hues(const QImage &frame)
    {
        const QImage image = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int r = qRed(line[x]);
                const int g = qGreen(line[x]);
                const int b = qBlue(line[x]);
                const int m = qMax(r, qMax(g, b));
                if (m < 40)
                    continue;
                ++iLit;
                const bool bR = r > m / 2, bG = g > m / 2, bB = b > m / 2;
                const bool bNoR = r < m / 4, bNoG = g < m / 4, bNoB = b < m / 4;
                iRed += bR && bNoG && bNoB;
                iGreen += bG && bNoR && bNoB;
                iBlue += bB && bNoR && bNoG;
                iYellow += bR && bG && bNoB;
                iWhite += bR && bG && bB;
            }
        }
    }

    QString toString() const
    {
        return QStringLiteral("lit %1: red %2, green %3, blue %4, yellow %5, white %6")
            .arg(iLit).arg(iRed).arg(iGreen).arg(iBlue).arg(iYellow).arg(iWhite);
    }
};

} // namespace PixelCounts

#endif // PIXELCOUNTS_H
