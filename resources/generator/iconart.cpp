#include "iconart.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Everything is laid out in a unit square, y downwards.
const double dWaveCycles = 1.15;

const QColor cField(0x1D, 0x5F, 0xB4);
const QColor cBand(0xF6, 0xB2, 0x1B);
const QColor cFimbria(0xFF, 0xFF, 0xFF);
const QColor cPoleDark(0x3C, 0x43, 0x4E);
const QColor cPoleLight(0xC8, 0xCE, 0xD6);

// The drawing's geometry at one size. Small sizes put the straight edges on
// whole pixels and wave harder, so that pole and folds still show at 16 pixels.
struct Layout
{
    explicit Layout(int iSize)
    {
        const auto snap = [iSize](double d) { return iSize <= 48 ? std::round(d * iSize) / iSize : d; };
        dPoleLeft = snap(0.08);
        dPoleRight = snap(0.16);
        dPoleTop = snap(0.12);
        dPoleBottom = snap(0.97);
        dKnobX = (dPoleLeft + dPoleRight) / 2.0;
        dKnobRadius = std::max(0.062, 1.1 / iSize);
        dKnobY = dPoleTop - dKnobRadius * 0.55;
        dHoist = dPoleRight;
        dFly = snap(0.95);
        dClothTop = snap(0.15);
        dClothHeight = snap(0.52);
        dWaveAmplitude = std::max(0.085, 1.7 / iSize);
        dEdge = std::max(1.0 / iSize, 0.014);
        bFimbria = iSize >= 32;
    }

    double dPoleLeft, dPoleRight, dPoleTop, dPoleBottom;
    double dKnobX, dKnobY, dKnobRadius;
    double dHoist, dFly, dClothTop, dClothHeight, dWaveAmplitude;
    // The width of the darker rim that keeps the cloth apart from any background.
    double dEdge;
    bool bFimbria;
};

struct Rgba
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
};

Rgba rgba(const QColor &colour, double dShade = 1.0)
{
    return Rgba{std::min(1.0, colour.redF() * dShade), std::min(1.0, colour.greenF() * dShade),
                std::min(1.0, colour.blueF() * dShade), 1.0};
}

// How far the cloth's top edge has moved down at u (0 at the pole, 1 at the fly):
// a travelling wave whose swing grows away from the pole, plus a little droop.
double waveOffset(const Layout &layout, double u)
{
    return layout.dWaveAmplitude * u * std::sin(2.0 * M_PI * dWaveCycles * u) + 0.03 * u * u;
}

// The folds facing the light are brighter, those turned away darker.
double foldShade(double u)
{
    return 1.0 - 0.3 * (0.35 + 0.65 * u) * std::sin(2.0 * M_PI * dWaveCycles * u - 0.6);
}

// The cloth's colour at one sample, or nothing (alpha 0) off the cloth.
Rgba clothSample(const Layout &layout, double x, double y)
{
    const double dWidth = layout.dFly - layout.dHoist;
    const double u = (x - layout.dHoist) / dWidth;
    if (u < 0.0 || u > 1.0)
        return Rgba();
    // Narrower towards the fly, as if seen a little from the side.
    const double dHeight = layout.dClothHeight * (1.0 - 0.08 * u);
    const double v = (y - layout.dClothTop - waveOffset(layout, u)) / dHeight;
    if (v < 0.0 || v > 1.0)
        return Rgba();

    // A band from the lower hoist corner to the upper fly corner, edged in white.
    const double dAspect = dWidth / layout.dClothHeight;
    const double dBand = std::abs(u + v - 1.0) / std::sqrt(1.0 / (dAspect * dAspect) + 1.0);
    QColor colour = cField;
    if (dBand < (layout.bFimbria ? 0.12 : 0.14))
        colour = cBand;
    else if (layout.bFimbria && dBand < 0.17)
        colour = cFimbria;

    double dShade = foldShade(u);
    const double dRim = std::min({(1.0 - u) * dWidth, v * dHeight, (1.0 - v) * dHeight});
    if (dRim < layout.dEdge)
        dShade *= 0.62;
    return rgba(colour, dShade);
}

// The pole and its knob, shaded as a cylinder lit from the left.
Rgba poleSample(const Layout &layout, double x, double y)
{
    const double dx = x - layout.dKnobX;
    const double dy = y - layout.dKnobY;
    const bool bKnob = dx * dx + dy * dy <= layout.dKnobRadius * layout.dKnobRadius;
    const bool bPole = x >= layout.dPoleLeft && x <= layout.dPoleRight && y >= layout.dPoleTop
        && y <= layout.dPoleBottom;
    if (!bKnob && !bPole)
        return Rgba();
    const double t = bKnob ? (dx / layout.dKnobRadius + 1.0) / 2.0
                           : (x - layout.dPoleLeft) / (layout.dPoleRight - layout.dPoleLeft);
    const double dLight = std::max(0.0, 1.0 - std::abs(t - 0.3) / 0.7);
    Rgba sample;
    sample.r = cPoleDark.redF() + (cPoleLight.redF() - cPoleDark.redF()) * dLight;
    sample.g = cPoleDark.greenF() + (cPoleLight.greenF() - cPoleDark.greenF()) * dLight;
    sample.b = cPoleDark.blueF() + (cPoleLight.blueF() - cPoleDark.blueF()) * dLight;
    sample.a = 1.0;
    return sample;
}

QByteArray pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? data : QByteArray();
}

// A 32-bit icon bitmap: the header with twice the height (colour and mask), the
// rows bottom-up in BGRA, then the 1-bit mask, set where the icon is transparent.
QByteArray bitmapData(const QImage &image)
{
    const int n = image.width();
    const int iMaskStride = ((n + 31) / 32) * 4;
    QByteArray data(40 + n * n * 4 + iMaskStride * n, '\0');
    uchar *p = reinterpret_cast<uchar *>(data.data());
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(n, p + 4);
    qToLittleEndian<qint32>(2 * n, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(32, p + 14);
    qToLittleEndian<quint32>(quint32(n * n * 4 + iMaskStride * n), p + 20);
    uchar *pPixels = p + 40;
    uchar *pMask = pPixels + n * n * 4;
    for (int row = 0; row < n; ++row) {
        const int y = n - 1 - row;
        const QRgb *pLine = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < n; ++x) {
            const QRgb pixel = pLine[x];
            uchar *q = pPixels + (row * n + x) * 4;
            q[0] = uchar(qBlue(pixel));
            q[1] = uchar(qGreen(pixel));
            q[2] = uchar(qRed(pixel));
            q[3] = uchar(qAlpha(pixel));
            if (qAlpha(pixel) == 0)
                pMask[row * iMaskStride + x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return data;
}

} // namespace

namespace IconArt {

QVector<int> sizes()
{
    return {256, 128, 64, 48, 32, 16};
}

QImage draw(int iSize)
{
    // Many samples per pixel; the small sizes get more, their edges matter most.
    const int iSamples = iSize <= 64 ? 8 : 4;
    const double dPixel = 1.0 / iSize;
    const Layout layout(iSize);
    QImage image(iSize, iSize, QImage::Format_ARGB32);
    for (int py = 0; py < iSize; ++py) {
        QRgb *pLine = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < iSize; ++px) {
            Rgba sum;
            for (int sy = 0; sy < iSamples; ++sy) {
                for (int sx = 0; sx < iSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / iSamples) * dPixel;
                    const double y = (py + (sy + 0.5) / iSamples) * dPixel;
                    Rgba sample = clothSample(layout, x, y);
                    if (sample.a == 0.0)
                        sample = poleSample(layout, x, y);
                    sum.r += sample.r * sample.a;
                    sum.g += sample.g * sample.a;
                    sum.b += sample.b * sample.a;
                    sum.a += sample.a;
                }
            }
            const int iAlpha = qRound(255.0 * sum.a / (iSamples * iSamples));
            if (iAlpha == 0) {
                pLine[px] = qRgba(0, 0, 0, 0);
                continue;
            }
            // Straight (not premultiplied) colour, as icon files keep it.
            pLine[px] = qRgba(qRound(255.0 * sum.r / sum.a), qRound(255.0 * sum.g / sum.a),
                              qRound(255.0 * sum.b / sum.a), iAlpha);
        }
    }
    return image;
}

bool writeIco(const QString &sPath)
{
    const QVector<int> lSizes = sizes();
    QVector<QByteArray> lImages;
    for (int iSize : lSizes) {
        const QImage image = draw(iSize);
        lImages << (iSize >= 256 ? pngData(image) : bitmapData(image));
        if (lImages.last().isEmpty())
            return false;
    }

    QByteArray file(6 + 16 * lSizes.size(), '\0');
    uchar *p = reinterpret_cast<uchar *>(file.data());
    qToLittleEndian<quint16>(1, p + 2);
    qToLittleEndian<quint16>(quint16(lSizes.size()), p + 4);
    quint32 iOffset = quint32(file.size());
    for (int i = 0; i < lSizes.size(); ++i) {
        uchar *e = p + 6 + 16 * i;
        // A width or height of 0 stands for 256.
        e[0] = uchar(lSizes[i] & 0xFF);
        e[1] = uchar(lSizes[i] & 0xFF);
        qToLittleEndian<quint16>(1, e + 4);
        qToLittleEndian<quint16>(32, e + 6);
        qToLittleEndian<quint32>(quint32(lImages[i].size()), e + 8);
        qToLittleEndian<quint32>(iOffset, e + 12);
        iOffset += quint32(lImages[i].size());
    }
    for (const QByteArray &image : lImages)
        file += image;

    QFile out(sPath);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

} // namespace IconArt
