/*
 * Checks the contour task against a plain reference, runLiteral, and against results written out
 * by hand. The tests build a small or random image and pass it to contour(), which runs both forms
 * on equal outputs, compares them byte for byte and hands back the task's output. A null image
 * from it means that the two disagreed or the source changed, so the tests look for that before
 * they read any pixel. Most of them then turn the output into rows of '#' and '.' with changed(),
 * or compare bytes with firstDifference().
 */
#include "qtrunnablecontour.h"

#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// The reference form warns for every pixel it cannot write (an invalid colour, an
// indexed output); thousands of such lines would bury the test log.
class QuietPixelWarnings
{
public:
    // The handler is a static function and cannot see the object, so the previous handler is also
    // kept in the static pCurrent. One object may live at a time: a second one inside it would set
    // pCurrent to handler itself, which would then call itself without end.
    QuietPixelWarnings() : pPrevious(qInstallMessageHandler(handler)) { pCurrent = pPrevious; }
    ~QuietPixelWarnings() { qInstallMessageHandler(pPrevious); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &sMessage)
    {
        // Only this one kind of warning is dropped; the rest, such as the mismatch report in
        // contour(), goes on to the previous handler.
        if (type == QtWarningMsg && sMessage.startsWith(QLatin1String("QImage::setPixelColor")))
            return;
        if (pCurrent)
            pCurrent(type, context, sMessage);
    }
    static QtMessageHandler pCurrent;
    QtMessageHandler pPrevious;
};
QtMessageHandler QuietPixelWarnings::pCurrent = nullptr;

QString describe(const QImage &image)
{
    return QStringLiteral("%1x%2 format %3").arg(image.width()).arg(image.height()).arg(int(image.format()));
}

QString describe(const QColor &color)
{
    // An invalid colour is named as such because its channel values alone would read like a real
    // colour.
    if (!color.isValid())
        return QStringLiteral("invalid");
    // Sixteen bits per channel are printed because randomColor() also makes colours that differ
    // only below the top eight bits.
    const QRgba64 c = color.rgba64();
    return QStringLiteral("rgba64(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Returns the first pixel where the two images' bytes differ, or (-1, -1).
QPoint firstDifference(const QImage &a, const QImage &b)
{
    // Images of different shape or format count as different at their first pixel, so the caller
    // needs no separate check.
    if (a.size() != b.size() || a.format() != b.format() || a.bytesPerLine() != b.bytesPerLine())
        return QPoint(0, 0);
    const int iBits = a.depth();
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        // The whole line is compared, padding included, so the x reported can lie past the last
        // pixel. The byte index becomes a pixel through the depth: byte 13 at 32 bits is 13 * 8 /
        // 32 = 3, and byte 2 at 1 bit is 16, the first of the eight pixels in that byte.
        for (int i = 0; i < a.bytesPerLine(); ++i)
            if (pa[i] != pb[i])
                return QPoint(i * 8 / iBits, y);
    }
    return QPoint(-1, -1);
}

// An image whose bytes are flat blocks of random pixels with random noise on top, or
// plain random bytes, so that every tolerance finds both edges and flat areas.
QImage randomImage(QRandomGenerator &random, QImage::Format format, int iWidth, int iHeight)
{
    QImage image(iWidth, iHeight, format);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        // The pixel bytes below can hold any value, so the table needs an entry for every index
        // the format can express.
        const int iColors = format == QImage::Format_Mono ? 2 : 256;
        QVector<QRgb> vTable;
        for (int i = 0; i < iColors; ++i)
            vTable << random.generate();
        image.setColorTable(vTable);
    }
    const int iBytes = image.bytesPerLine();
    // Mono has a depth of 1, which would give 0 here, and the value is used as a divisor below.
    const int iPixelBytes = qMax(1, image.depth() / 8);
    // One image in four is plain random bytes, without blocks.
    const bool bRaw = random.bounded(4) == 0;
    const int iBlockWidth = 1 + random.bounded(8);
    const int iBlockHeight = 1 + random.bounded(8);
    // A third of the images get no noise, so their blocks are perfectly flat and give edges only
    // at block borders.
    const int iNoise = random.bounded(3) == 0 ? 0 : random.bounded(40);
    const quint32 uSalt = random.generate();
    for (int y = 0; y < iHeight; ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < iBytes; ++i) {
            if (bRaw) {
                line[i] = uchar(random.bounded(256));
                continue;
            }
            // Every byte of a block takes the value hashed from the block and its place in the pixel.
            quint32 h = uSalt ^ quint32(i / iPixelBytes / iBlockWidth) * 0x9e3779b1u
                ^ quint32(y / iBlockHeight) * 0x85ebca77u ^ quint32(i % iPixelBytes) * 0xc2b2ae3du;
            // Only the low eight bits are used in the end, so the shifts bring the influence of
            // the high bits down to them.
            h ^= h >> 15;
            h *= 0x2c1b3c6du;
            h ^= h >> 12;
            // With iNoise 10, bounded(21) - 10 gives -10 to 10.
            const int v = int(h & 0xff) + (iNoise ? random.bounded(2 * iNoise + 1) - iNoise : 0);
            // Clamping keeps noise small: without it 250 + 10 would wrap round to 4 and turn a
            // flat area into a strong edge.
            line[i] = uchar(qBound(0, v, 255));
        }
    }
    return image;
}

QColor randomColor(QRandomGenerator &random)
{
    // The four kinds are opaque 8-bit, 8-bit with alpha, full 16-bit channels, and HSV, which has
    // to be converted before it can be written.
    switch (random.bounded(4)) {
    case 0:
        return QColor(random.bounded(256), random.bounded(256), random.bounded(256));
    case 1:
        return QColor(random.bounded(256), random.bounded(256), random.bounded(256), random.bounded(256));
    case 2:
        return QColor::fromRgba64(quint16(random.bounded(65536)), quint16(random.bounded(65536)),
                                  quint16(random.bounded(65536)), quint16(random.bounded(65536)));
    default:
        return QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256), random.bounded(256));
    }
}

// Runs the task and the reference on the same input, checks that their outputs agree
// byte for byte and that the source is left alone, and returns the task's output.
QImage contour(const QImage &image, const QColor &color, int iTolerance, int iFirstRow, int iLastRow,
               QImage imageOut = QImage())
{
    // Without an output of its own, the contour is drawn over the source's pixels; writing
    // detaches imageOut from image, which must stay as it is.
    if (imageOut.isNull())
        imageOut = image;
    // A deep copy is needed here: a plain assignment would share the bytes, and a write into them
    // would change both sides of the later comparison.
    const QImage imageBefore = image.copy();
    // Both outputs start out the same, so pixels that neither form writes agree as well.
    QImage imageLiteral = imageOut;
    {
        QuietPixelWarnings quiet;
        QtRunnableContour::runLiteral(image, &imageLiteral, color, iTolerance, iFirstRow, iLastRow);
        QtRunnableContour task(image, &imageOut, color, iTolerance, iFirstRow, iLastRow);
        // Calling run() directly means the output is complete before it is compared.
        task.run();
    }
    const QPoint pDiff = firstDifference(imageOut, imageLiteral);
    if (pDiff != QPoint(-1, -1)) {
        qWarning("%s into %s, colour %s, tolerance %d, rows %d..%d: differs at (%d, %d)",
                 qPrintable(describe(image)), qPrintable(describe(imageOut)), qPrintable(describe(color)),
                 iTolerance, iFirstRow, iLastRow, pDiff.x(), pDiff.y());
        return QImage();
    }
    if (firstDifference(image, imageBefore) != QPoint(-1, -1)) {
        qWarning("the source changed");
        return QImage();
    }
    return imageOut;
}

QImage filled(int iWidth, int iHeight, QRgb uColor, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(iWidth, iHeight, format);
    // Filling with a QColor converts it to the image's format; the overload for a plain number
    // would store it as a raw pixel value.
    image.fill(QColor::fromRgba(uColor));
    return image;
}

// The set of pixels where the two images differ, as a picture: '#' differs, '.' same.
QStringList changed(const QImage &before, const QImage &after)
{
    QStringList rows;
    for (int y = 0; y < before.height(); ++y) {
        QString sRow;
        // pixel() gives eight bits per channel, so in a deeper format a change below that shows as
        // '.'.
        for (int x = 0; x < before.width(); ++x)
            sRow += before.pixel(x, y) == after.pixel(x, y) ? QLatin1Char('.') : QLatin1Char('#');
        rows << sRow;
    }
    return rows;
}

} // namespace

class tst_Contour : public QObject
{
    Q_OBJECT

private slots:
    void matchesLiteral_data();
    void matchesLiteral();
    void rowsOfBand_data();
    void rowsOfBand();
    void shapes_data();
    void shapes();
    void toleranceBoundary_data();
    void toleranceBoundary();
    void opaqueAlpha_data();
    void opaqueAlpha();
    void writtenValue_data();
    void writtenValue();
};

void tst_Contour::matchesLiteral_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("validColor");
    const QList<QPair<const char *, QImage::Format>> formats = {
        { "RGB32", QImage::Format_RGB32 },
        { "ARGB32", QImage::Format_ARGB32 },
        { "ARGB32_Premultiplied", QImage::Format_ARGB32_Premultiplied },
        { "RGBA8888", QImage::Format_RGBA8888 },
        { "RGBA8888_Premultiplied", QImage::Format_RGBA8888_Premultiplied },
        { "RGBX8888", QImage::Format_RGBX8888 },
        { "RGB888", QImage::Format_RGB888 },
        { "BGR888", QImage::Format_BGR888 },
        { "Grayscale8", QImage::Format_Grayscale8 },
        { "RGB16", QImage::Format_RGB16 },
        { "RGBA64_Premultiplied", QImage::Format_RGBA64_Premultiplied },
        { "A2RGB30_Premultiplied", QImage::Format_A2RGB30_Premultiplied },
        { "Indexed8", QImage::Format_Indexed8 },
        { "Mono", QImage::Format_Mono },
    };
    for (const auto &format : formats) {
        QTest::addRow("%s, valid colour", format.first) << int(format.second) << true;
        QTest::addRow("%s, invalid colour", format.first) << int(format.second) << false;
    }
}

// The task against the reference on random images: every tolerance from -3 to 99 and a
// few beyond, random sizes, random bands, now and then an output of another format.
void tst_Contour::matchesLiteral()
{
    QFETCH(int, format);
    QFETCH(bool, validColor);
    const QImage::Format eFormat = QImage::Format(format);
    // The fixed seed makes a failing row fail again in the same way, and no two rows share one:
    // format value 4 gives 9 with a valid colour and 8 without.
    QRandomGenerator random(quint32(format * 2 + validColor));
    const QList<QImage::Format> outputs = { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                            QImage::Format_RGB888, QImage::Format_Grayscale8,
                                            QImage::Format_RGBA64, QImage::Format_Indexed8 };
    QList<int> tolerances;
    for (int i = -3; i < 100; ++i)
        tolerances << i;
    // Two 8-bit values differ by at most 255, so 255 can still find an edge while 256 and above
    // find none.
    tolerances << 100 << 127 << 128 << 200 << 254 << 255 << 256 << 300 << 100000;
    // Counts the cases with both written and untouched inner pixels. With 112 tolerances, 112 / 3
    // is 37, so a valid colour needs at least 38 of them; the two formats with a colour table have
    // no minimum.
    int iMixed = 0;
    for (int iTolerance : tolerances) {
        const bool bLarge = random.bounded(8) == 0;
        const int iWidth = 1 + random.bounded(bLarge ? 150 : 24);
        const int iHeight = 1 + random.bounded(bLarge ? 60 : 12);
        const QImage image = randomImage(random, eFormat, iWidth, iHeight);
        int iFirstRow = 0;
        int iLastRow = iHeight;
        if (random.bounded(3) != 0) {
            iFirstRow = random.bounded(iHeight);
            // The last row is exclusive and the band never empty: with 12 rows and a first row of
            // 10 it becomes 11 or 12.
            iLastRow = iFirstRow + 1 + random.bounded(iHeight - iFirstRow);
        }
        QImage imageOut;
        // One case in five writes into another format, where the stored colour depends on the
        // output and not on the source.
        if (random.bounded(5) == 0)
            imageOut = image.convertToFormat(outputs.at(random.bounded(outputs.size())));
        const QColor color = validColor ? randomColor(random) : QColor();
        const QImage out = contour(image, color, iTolerance, iFirstRow, iLastRow, imageOut);
        QVERIFY(!out.isNull());
        const QStringList written = changed(imageOut.isNull() ? image : imageOut, out);
        // The first and last columns are never written and give up to two dots per row, so only a
        // higher count proves an untouched pixel elsewhere.
        if (written.join(QString()).contains(QLatin1Char('#')) && written.join(QString()).count(QLatin1Char('.')) > 2 * iHeight)
            ++iMixed;
    }
    // Most cases must have edges next to flat pixels, where a wrong comparison shows; an
    // invalid colour is never written.
    if (!validColor)
        QCOMPARE(iMixed, 0);
    else if (eFormat != QImage::Format_Indexed8 && eFormat != QImage::Format_Mono)
        QVERIFY2(iMixed > tolerances.size() / 3, qPrintable(QString::number(iMixed)));
}

void tst_Contour::rowsOfBand_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<QString>("rows");

    // A band leaves out its own last row: rows 0 to 5 write 0 to 3, and rows 2 to 6 in the next
    // case write 2, 3 and 4.
    QTest::newRow("whole image") << 5 << 0 << 5 << "####.";
    QTest::newRow("middle band") << 8 << 2 << 6 << "..###...";
    QTest::newRow("band of two rows") << 6 << 3 << 5 << "...#..";
    QTest::newRow("band of one row") << 6 << 3 << 4 << "......";
    QTest::newRow("band down to the last row") << 6 << 2 << 6 << "..###.";
    // A band that starts on the image's last row does write it, unlike the one-row band further
    // up; the image of a single row follows the same rule.
    QTest::newRow("band on the last row") << 6 << 5 << 6 << ".....#";
    QTest::newRow("one row high") << 1 << 0 << 1 << "#";
    QTest::newRow("two rows high") << 2 << 0 << 2 << "#.";
}

// Tolerance 0 makes every processed pixel an edge, so the written rows show which rows
// a band processes; columns 0 and W - 1 are never processed.
void tst_Contour::rowsOfBand()
{
    QFETCH(int, height);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    QFETCH(QString, rows);

    const QImage image = filled(7, height, qRgb(40, 80, 120));
    const QImage out = contour(image, Qt::red, 0, firstRow, lastRow);
    QVERIFY(!out.isNull());
    QStringList expected;
    for (const QChar c : rows)
        expected << (c == QLatin1Char('#') ? QStringLiteral(".#####.") : QStringLiteral("......."));
    QCOMPARE(changed(image, out), expected);
}

void tst_Contour::shapes_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("uniform") << filled(6, 4, qRgb(200, 10, 30)) << 25
                             << QStringList { "......", "......", "......", "......" };
    // Tolerance 1 is the lowest at which equal pixels are no edge, since their difference of 0
    // stays below it.
    QTest::newRow("uniform, tolerance 1") << filled(5, 3, qRgb(0, 0, 0)) << 1
                                          << QStringList { ".....", ".....", "....." };

    QImage line = filled(9, 5, qRgb(20, 20, 20));
    for (int y = 0; y < 5; ++y)
        line.setPixel(4, y, qRgb(220, 220, 220));
    // The pixels beside the line are edges too, as each has it for a neighbour, so one column of
    // difference gives three. The last row stays out as the end of the band.
    QTest::newRow("vertical line") << line << 25
                                   << QStringList { "...###...", "...###...", "...###...", "...###...", "........." };

    QImage boundary = filled(6, 6, qRgb(0, 90, 0));
    for (int y = 3; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            boundary.setPixel(x, y, qRgb(0, 160, 0));
    // Rows 2 and 3 differ by 70, and both sides of the boundary are written.
    QTest::newRow("horizontal boundary") << boundary << 25
                                         << QStringList { "......", "......", ".####.", ".####.", "......", "......" };

    QImage bottom = filled(5, 4, qRgb(0, 0, 90));
    for (int x = 0; x < 5; ++x)
        bottom.setPixel(x, 3, qRgb(0, 0, 200));
    // Row 3 is the lower side of this boundary but also the last row, so only row 2 is written.
    QTest::newRow("boundary above the last row") << bottom << 25
                                                 << QStringList { ".....", ".....", ".###.", "....." };

    QImage narrow = filled(1, 4, qRgb(0, 0, 0));
    narrow.setPixel(0, 1, qRgb(255, 255, 255));
    // The one column is both first and last, so even tolerance 0 writes nothing.
    QTest::newRow("one pixel wide") << narrow << 0 << QStringList { ".", ".", ".", "." };
    QImage two = filled(2, 3, qRgb(0, 0, 0));
    two.setPixel(1, 1, qRgb(255, 255, 255));
    QTest::newRow("two pixels wide") << two << 0 << QStringList { "..", "..", ".." };

    // One row high: the row is its own row above and below, so only left and right count.
    QImage flat = filled(6, 1, qRgb(10, 10, 10));
    for (int x = 3; x < 6; ++x)
        flat.setPixel(x, 0, qRgb(250, 10, 10));
    // Columns 2 and 3 differ by 240 in red and are written; at tolerance 0 every column but the
    // first and last is.
    QTest::newRow("one pixel high") << flat << 25 << QStringList { "..##.." };
    QTest::newRow("one pixel high, tolerance 0") << flat << 0 << QStringList { ".####." };
}

void tst_Contour::shapes()
{
    QFETCH(QImage, image);
    QFETCH(int, tolerance);
    QFETCH(QStringList, written);

    const QImage out = contour(image, QColor(Qt::green), tolerance, 0, image.height());
    QVERIFY(!out.isNull());
    QCOMPARE(changed(image, out), written);
    // The pictures only say that a pixel changed; this checks that it changed to the contour
    // colour.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (written.at(y).at(x) == QLatin1Char('#'))
                QCOMPARE(out.pixelColor(x, y), QColor(Qt::green));
}

void tst_Contour::toleranceBoundary_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("neighbour");
    const char *channels[] = { "red", "green", "blue", "alpha" };
    const char *neighbours[] = { "left", "right", "above", "below" };
    for (int c = 0; c < 4; ++c)
        for (int n = 0; n < 4; ++n)
            QTest::addRow("%s of the %s neighbour", channels[c], neighbours[n]) << c << n;
}

// The centre pixel of a 3 x 3 image with one neighbour changed: a difference of exactly
// the tolerance in one channel makes it an edge, one less in every channel does not.
void tst_Contour::toleranceBoundary()
{
    QFETCH(int, channel);
    QFETCH(int, neighbour);
    const int iTolerance = 37;
    // Every channel has room for the tolerance both ways, from 100 - 37 = 63 up to 160 + 37 = 197,
    // so no value leaves the range of a byte.
    const QColor cGround(100, 120, 140, 160);
    // The order must match the names in the data function: left, right, above, below the centre at
    // (1, 1).
    const QPoint pNeighbour = QList<QPoint> { { 0, 1 }, { 2, 1 }, { 1, 0 }, { 1, 2 } }.at(neighbour);
    auto centreWritten = [&](const QColor &cNeighbour) {
        // This format stores all four channels unscaled, so a difference of 37 is still 37 when
        // the task reads it.
        QImage image(3, 3, QImage::Format_ARGB32);
        image.fill(cGround);
        image.setPixelColor(pNeighbour, cNeighbour);
        const QImage out = contour(image, QColor(0, 0, 255), iTolerance, 0, 3);
        return !out.isNull() && out.pixel(1, 1) != image.pixel(1, 1);
    };
    int rgba[4] = { cGround.red(), cGround.green(), cGround.blue(), cGround.alpha() };
    rgba[channel] += iTolerance;
    QVERIFY(centreWritten(QColor(rgba[0], rgba[1], rgba[2], rgba[3])));
    // The channel stood at ground plus 37, so taking off 74 leaves ground minus 37: red goes from
    // 137 to 63. The sign of the difference must not matter.
    rgba[channel] -= 2 * iTolerance;
    QVERIFY(centreWritten(QColor(rgba[0], rgba[1], rgba[2], rgba[3])));
    const int d = iTolerance - 1;
    // All four channels are off by 36 at once, 144 in total, so a form that added them up would
    // wrongly find an edge.
    QVERIFY(!centreWritten(QColor(100 + d, 120 - d, 140 + d, 160 - d)));
}

void tst_Contour::opaqueAlpha_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
}

// An opaque image has no alpha differences, so at tolerance 1 a flat image stays flat;
// RGB32 reads as opaque whatever its unused byte holds.
void tst_Contour::opaqueAlpha()
{
    QFETCH(int, format);
    QImage image = filled(40, 6, qRgb(70, 70, 70)).convertToFormat(QImage::Format(format));
    // The fourth byte of each pixel, unused on a little-endian machine, gets values that change
    // from column to column: 0, 37, 74 and so on, cut to a byte. Read as alpha, they would make
    // edges at tolerance 1.
    if (image.format() == QImage::Format_RGB32)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[4 * x + 3] = uchar(x * 37 + y * 11);
    const QImage out = contour(image, Qt::yellow, 1, 0, image.height());
    QVERIFY(!out.isNull());
    QCOMPARE(firstDifference(out, image), QPoint(-1, -1));
}

void tst_Contour::writtenValue_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("color");
    // Half alpha shows whether the format's own storage is respected: premultiplied, the green of
    // 200 is stored as about 100.
    const QColor cHalf(10, 200, 30, 128);
    QTest::newRow("RGB32, translucent") << int(QImage::Format_RGB32) << cHalf;
    QTest::newRow("ARGB32, translucent") << int(QImage::Format_ARGB32) << cHalf;
    QTest::newRow("ARGB32_Premultiplied, translucent") << int(QImage::Format_ARGB32_Premultiplied) << cHalf;
    QTest::newRow("RGBA8888, translucent") << int(QImage::Format_RGBA8888) << cHalf;
    QTest::newRow("RGB888, translucent") << int(QImage::Format_RGB888) << cHalf;
    QTest::newRow("Grayscale8, translucent") << int(QImage::Format_Grayscale8) << cHalf;
    QTest::newRow("RGB32, invalid") << int(QImage::Format_RGB32) << QColor();
    QTest::newRow("Grayscale8, invalid") << int(QImage::Format_Grayscale8) << QColor();
}

// An edge pixel holds what setPixelColor stores for the colour in that format; an invalid
// colour is not stored at all.
void tst_Contour::writtenValue()
{
    QFETCH(int, format);
    QFETCH(QColor, color);
    const QImage::Format eFormat = QImage::Format(format);
    QImage image(8, 3, eFormat);
    image.fill(Qt::black);
    // One white pixel in the top row makes four edges: itself, its left and right neighbours, and
    // the pixel below it.
    image.setPixelColor(4, 0, Qt::white);
    const QImage out = contour(image, color, 10, 0, 3);
    QVERIFY(!out.isNull());
    QImage expected = image.copy();
    {
        QuietPixelWarnings quiet;
        for (int x = 3; x <= 5; ++x)
            expected.setPixelColor(x, 0, color);
        expected.setPixelColor(4, 1, color);
    }
    QCOMPARE(firstDifference(out, expected), QPoint(-1, -1));
    // Here expected was never changed by setPixelColor either; comparing with the source says
    // outright that nothing was written.
    if (!color.isValid())
        QCOMPARE(firstDifference(out, image), QPoint(-1, -1));
}

// QImage and QColor work without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(tst_Contour)
#include "tst_contour.moc"
