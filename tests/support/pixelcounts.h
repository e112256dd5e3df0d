#ifndef PIXELCOUNTS_H
#define PIXELCOUNTS_H

#include <QColor>
#include <QImage>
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

} // namespace PixelCounts

#endif // PIXELCOUNTS_H
