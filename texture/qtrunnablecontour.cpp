#include "qtrunnablecontour.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The bytes QImage::setPixelColor stores for one pixel of a format. They depend on the
// format and the colour alone, so one trial write finds them for the whole run.
struct PixelBytes
{
    enum Kind { Nothing, Fixed, Unknown };
    Kind kind = Unknown;
    int iSize = 0;
    uchar bytes[8] = {};
};

PixelBytes pixelBytes(QImage::Format format, const QColor &color)
{
    PixelBytes result;
    if (!color.isValid()) {
        // setPixelColor refuses an invalid colour and leaves the pixel alone.
        result.kind = PixelBytes::Nothing;
        return result;
    }
    if (format == QImage::Format_Invalid || format == QImage::Format_Indexed8)
        return result;
    QImage low(1, 1, format);
    QImage high(1, 1, format);
    if (low.isNull() || low.depth() % 8 != 0 || low.depth() > 64)
        return result;
    result.iSize = low.depth() / 8;
    std::memset(low.bits(), 0x00, size_t(low.sizeInBytes()));
    std::memset(high.bits(), 0xff, size_t(high.sizeInBytes()));
    low.setPixelColor(0, 0, color);
    high.setPixelColor(0, 0, color);
    // A write that depends on what was there before cannot be replayed.
    if (std::memcmp(low.constBits(), high.constBits(), size_t(result.iSize)) != 0)
        return result;
    std::memcpy(result.bytes, low.constBits(), size_t(result.iSize));
    result.kind = PixelBytes::Fixed;
    return result;
}

// pixelColor's 8-bit value of a colour channel stored as v under alpha a, at [a * 256 + v],
// taken from pixelColor itself so that its rounding is reproduced exactly.
std::vector<uchar> unpremultiplyTable(QImage::Format format)
{
    QImage probe(256, 256, format);
    for (int a = 0; a < 256; ++a) {
        uchar *line = probe.scanLine(a);
        for (int v = 0; v < 256; ++v) {
            if (format == QImage::Format_ARGB32_Premultiplied) {
                reinterpret_cast<quint32 *>(line)[v] = quint32(a) << 24 | quint32(v) * 0x010101u;
            } else {
                uchar *p = line + 4 * v;
                p[0] = p[1] = p[2] = uchar(v);
                p[3] = uchar(a);
            }
        }
    }
    std::vector<uchar> table(65536);
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v)
            table[size_t(a * 256 + v)] = uchar(probe.pixelColor(v, a).red());
    return table;
}

// The source's rows as one 32-bit key per pixel whose bytes are the channel values that
// pixelColor reports (in any order), so that two pixels compare byte by byte. Formats
// whose pixels already are such words are used in place; the others are converted into
// three row buffers, one row each, so every row is converted once.
class KeyRows
{
public:
    explicit KeyRows(const QImage *image)
        : pImage(image)
        , iWidth(image->width())
    {
        switch (pImage->format()) {
        case QImage::Format_RGB32:
            // pixelColor reads the unused byte as an opaque alpha.
            eSource = InPlace;
            uMask = 0x00ffffffu;
            break;
        case QImage::Format_ARGB32:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBX8888:
            eSource = InPlace;
            break;
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
            eSource = Packed24;
            break;
        case QImage::Format_Grayscale8:
            eSource = Gray8;
            break;
        case QImage::Format_ARGB32_Premultiplied: {
            static const std::vector<uchar> tArgb32 = unpremultiplyTable(QImage::Format_ARGB32_Premultiplied);
            eSource = PremultipliedArgb32;
            pTable = tArgb32.data();
            break;
        }
        case QImage::Format_RGBA8888_Premultiplied: {
            static const std::vector<uchar> tRgba8888 = unpremultiplyTable(QImage::Format_RGBA8888_Premultiplied);
            eSource = PremultipliedRgba8888;
            pTable = tRgba8888.data();
            break;
        }
        case QImage::Format_Invalid:
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
            eSource = Unsupported;
            break;
        default:
            eSource = pImage->depth() % 8 == 0 ? ByColor : Unsupported;
            break;
        }
        if (eSource != InPlace && eSource != Unsupported)
            for (auto &buffer : vBuffers)
                buffer.resize(size_t(iWidth));
    }

    bool isValid() const { return eSource != Unsupported; }
    // Bits of a key that take part in the comparison.
    quint32 mask() const { return uMask; }

    // Valid until a row three rows away is asked for.
    const quint32 *row(int y)
    {
        const uchar *line = pImage->constScanLine(y);
        if (eSource == InPlace)
            return reinterpret_cast<const quint32 *>(line);
        const int iSlot = y % 3;
        quint32 *keys = vBuffers[iSlot].data();
        if (iRows[iSlot] == y)
            return keys;
        iRows[iSlot] = y;
        switch (eSource) {
        case Packed24:
            for (int x = 0; x < iWidth; ++x, line += 3)
                keys[x] = quint32(line[0]) | quint32(line[1]) << 8 | quint32(line[2]) << 16;
            break;
        case Gray8:
            // Red, green and blue all read as the grey value, alpha as opaque.
            for (int x = 0; x < iWidth; ++x)
                keys[x] = line[x];
            break;
        case PremultipliedArgb32: {
            const quint32 *pixels = reinterpret_cast<const quint32 *>(line);
            for (int x = 0; x < iWidth; ++x) {
                const quint32 p = pixels[x];
                const uchar *t = pTable + (p >> 24) * 256;
                keys[x] = (p & 0xff000000u) | quint32(t[(p >> 16) & 0xff]) << 16
                    | quint32(t[(p >> 8) & 0xff]) << 8 | t[p & 0xff];
            }
            break;
        }
        case PremultipliedRgba8888:
            for (int x = 0; x < iWidth; ++x, line += 4) {
                const uchar *t = pTable + line[3] * 256;
                keys[x] = quint32(t[line[0]]) | quint32(t[line[1]]) << 8 | quint32(t[line[2]]) << 16
                    | quint32(line[3]) << 24;
            }
            break;
        case ByColor:
            for (int x = 0; x < iWidth; ++x) {
                const QColor c = pImage->pixelColor(x, y);
                keys[x] = quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16
                    | quint32(c.alpha()) << 24;
            }
            break;
        case InPlace:
        case Unsupported:
            break;
        }
        return keys;
    }

private:
    enum Source { InPlace, Packed24, Gray8, PremultipliedArgb32, PremultipliedRgba8888, ByColor, Unsupported };

    const QImage *pImage;
    const int iWidth;
    Source eSource = Unsupported;
    quint32 uMask = 0xffffffffu;
    const uchar *pTable = nullptr;
    std::vector<quint32> vBuffers[3];
    int iRows[3] = { -1, -1, -1 };
};

inline bool differs(quint32 a, quint32 b, quint32 uMask, int iThreshold)
{
    const quint32 d = (a ^ b) & uMask;
    if (!d)
        return false;
    for (int iShift = 0; iShift < 32; iShift += 8) {
        const int ia = int((a >> iShift) & 0xff);
        const int ib = int((b >> iShift) & 0xff);
        if (((uMask >> iShift) & 0xff) && std::abs(ia - ib) > iThreshold)
            return true;
    }
    return false;
}

// Sets flags[x], for x = 1 .. width - 2, to whether some channel of pixel x of the row
// differs by more than the threshold from the same channel of one of its four neighbours.
// Returns whether any flag is set.
bool findEdges(const quint32 *above, const quint32 *row, const quint32 *below, int iWidth, quint32 uMask,
               int iThreshold, uchar *flags)
{
    quint32 uAny = 0;
    int x = 1;
#if defined(__SSE2__)
    static const quint32 uSpread[16] = {
        0x00000000u, 0x00000001u, 0x00000100u, 0x00000101u, 0x00010000u, 0x00010001u, 0x00010100u, 0x00010101u,
        0x01000000u, 0x01000001u, 0x01000100u, 0x01000101u, 0x01010000u, 0x01010001u, 0x01010100u, 0x01010101u,
    };
    const __m128i vThreshold = _mm_set1_epi8(char(iThreshold));
    const __m128i vMask = _mm_set1_epi32(int(uMask));
    const __m128i vZero = _mm_setzero_si128();
    auto load = [](const quint32 *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    auto distance = [](__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); };
    for (; x + 4 <= iWidth - 1; x += 4) {
        const __m128i c = load(row + x);
        __m128i d = _mm_max_epu8(distance(c, load(row + x - 1)), distance(c, load(row + x + 1)));
        d = _mm_max_epu8(d, _mm_max_epu8(distance(c, load(above + x)), distance(c, load(below + x))));
        const __m128i over = _mm_and_si128(_mm_subs_epu8(d, vThreshold), vMask);
        const int iQuiet = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(over, vZero)));
        const quint32 uFlags = uSpread[~iQuiet & 0xf];
        std::memcpy(flags + x, &uFlags, 4);
        uAny |= uFlags;
    }
#endif
    for (; x < iWidth - 1; ++x) {
        const quint32 c = row[x];
        const bool bEdge = differs(c, row[x - 1], uMask, iThreshold) || differs(c, row[x + 1], uMask, iThreshold)
            || differs(c, above[x], uMask, iThreshold) || differs(c, below[x], uMask, iThreshold);
        flags[x] = bEdge;
        uAny |= quint32(bEdge);
    }
    return uAny != 0;
}

template <int N>
void writeFlagged(uchar *line, const uchar *flags, int iWidth, const uchar *bytes)
{
    const int iEnd = iWidth - 1;
    int x = 1;
    while (x < iEnd) {
        if (x + 8 <= iEnd) {
            quint64 uEight;
            std::memcpy(&uEight, flags + x, 8);
            if (!uEight) {
                x += 8;
                continue;
            }
        }
        if (flags[x])
            std::memcpy(line + x * N, bytes, N);
        ++x;
    }
}

// Writes the pixel bytes at every flagged column, or at every column 1 .. width - 2 when
// flags is null.
void writePixels(uchar *line, const uchar *flags, int iWidth, const PixelBytes &written)
{
    if (!flags) {
        for (int x = 1; x < iWidth - 1; ++x)
            std::memcpy(line + x * written.iSize, written.bytes, size_t(written.iSize));
        return;
    }
    switch (written.iSize) {
    case 1: writeFlagged<1>(line, flags, iWidth, written.bytes); break;
    case 2: writeFlagged<2>(line, flags, iWidth, written.bytes); break;
    case 3: writeFlagged<3>(line, flags, iWidth, written.bytes); break;
    case 4: writeFlagged<4>(line, flags, iWidth, written.bytes); break;
    case 8: writeFlagged<8>(line, flags, iWidth, written.bytes); break;
    default:
        for (int x = 1; x < iWidth - 1; ++x)
            if (flags[x])
                std::memcpy(line + x * written.iSize, written.bytes, size_t(written.iSize));
        break;
    }
}

} // namespace

QtRunnableContour::QtRunnableContour(const QImage &image, QImage *imageOut, const QColor &color,
                                     int tolerance, int firstRow, int lastRow)
    : pImage(new QImage(image))
    , iTolerance(tolerance)
    , iFirstRow(firstRow)
    , iLastRow(lastRow)
    , cColor(color)
    , pImageOut(imageOut)
{
}

QtRunnableContour::~QtRunnableContour()
{
    delete pImage;
}

// Gives the output of runLiteral without its colour objects: the pixels become 32-bit keys
// compared four channels at a time, and the written bytes are found once per run.
void QtRunnableContour::run()
{
    const int iHeight = pImage->height();
    const int iWidth = pImage->width();
    if (iWidth <= 2)
        return;
    const PixelBytes written = pixelBytes(pImageOut->format(), cColor);
    if (written.kind == PixelBytes::Nothing)
        return;
    KeyRows keys(pImage);
    const bool bInside = 0 <= iFirstRow && iFirstRow < iLastRow && iLastRow <= iHeight;
    if (written.kind == PixelBytes::Unknown || !keys.isValid() || !bInside || pImageOut->size() != pImage->size()) {
        runLiteral(*pImage, pImageOut, cColor, iTolerance, iFirstRow, iLastRow);
        return;
    }
    // No difference of 8-bit values reaches a tolerance above 255; every one, even none,
    // reaches a tolerance of 0 or less.
    if (iTolerance > 255)
        return;
    std::vector<uchar> vFlags(size_t(iWidth), 0);
    int iBelow = qMin(iFirstRow + 1, iHeight - 1);
    for (int y = iFirstRow; iBelow < iLastRow; ++y, ++iBelow) {
        if (iTolerance <= 0) {
            writePixels(pImageOut->scanLine(y), nullptr, iWidth, written);
            continue;
        }
        const int iAbove = y > 0 ? y - 1 : y;
        const quint32 *above = keys.row(iAbove);
        const quint32 *row = keys.row(y);
        const quint32 *below = keys.row(iBelow);
        // The output gets its own pixels at its first write, as with setPixelColor.
        if (findEdges(above, row, below, iWidth, keys.mask(), iTolerance - 1, vFlags.data()))
            writePixels(pImageOut->scanLine(y), vFlags.data(), iWidth, written);
    }
}

void QtRunnableContour::runLiteral(const QImage &image, QImage *imageOut, const QColor &color,
                                   int tolerance, int firstRow, int lastRow)
{
    const int h = image.height();
    const int w = image.width();
    auto match = [tolerance](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance
            && std::abs(a.blue() - b.blue()) < tolerance && std::abs(a.alpha() - b.alpha()) < tolerance;
    };
    int below = qMin(firstRow + 1, h - 1);
    for (int y = firstRow; below < lastRow; ++y, ++below) {
        const int above = y > 0 ? y - 1 : y;
        for (int x = 1; x < w - 1; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!match(c, image.pixelColor(x - 1, y)) || !match(c, image.pixelColor(x + 1, y))
                || !match(c, image.pixelColor(x, above)) || !match(c, image.pixelColor(x, below)))
                imageOut->setPixelColor(x, y, color);
        }
    }
}
