#include "filebytes.h"
#include "flagimage.h"
#include "flagtestview.h"
#include "pixelcounts.h"
#include "qtflag.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLTexture>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace {

// A view that also tells the largest texture its context takes and makes textures directly.
class View : public FlagTestView
{
public:
    using QtFlag::setTextureImage;

    int maxTextureSize()
    {
        GLint size = 0;
        makeCurrent();
        ::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        doneCurrent();
        return size;
    }

    // The longest side a texture gets: the largest screen's longer side, or the
    // implementation's limit where that is less.
    int textureCap()
    {
        int screen = 0;
        for (const QScreen *s : QGuiApplication::screens())
            screen = qMax(screen, qMax(s->geometry().width(), s->geometry().height()) * int(s->devicePixelRatio()));
        return qMin(screen, maxTextureSize());
    }
};

QImage builtInImage()
{
    return QImage(QStringLiteral(":/tex/flag1.png")).convertToFormat(QImage::Format_RGBA8888);
}

using PixelCounts::Hue;

// How many pixels show a hue, and where their middle is.
struct HueCount
{
    int iCount = 0;
    QPointF pCentroid;
};

HueCount countHue(const QImage &frame, Hue hue)
{
    HueCount result;
    double sx = 0.0;
    double sy = 0.0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (PixelCounts::hueOf(frame.pixel(x, y)) == hue) {
                ++result.iCount;
                sx += x;
                sy += y;
            }
        }
    }
    if (result.iCount > 0)
        result.pCentroid = QPointF(sx / result.iCount, sy / result.iCount);
    return result;
}

// The mosaic on the cloth: mostly its white ground, with red, green and blue
// flags among it. A single-coloured picture has one of these at most.
bool showsBuiltIn(const QImage &frame)
{
    return countHue(frame, Hue::White).iCount > 2000 && countHue(frame, Hue::Red).iCount > 100
        && countHue(frame, Hue::Green).iCount > 20 && countHue(frame, Hue::Blue).iCount > 20;
}

bool showsSolid(const QImage &frame, Hue hue)
{
    return countHue(frame, hue).iCount > 5000 && countHue(frame, Hue::White).iCount == 0;
}

QImage solid(const QColor &colour, const QSize &size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString writeImage(const QTemporaryDir &dir, const QString &name, const QImage &image, const char *format = nullptr)
{
    const QString path = dir.filePath(name);
    return image.save(path, format) ? path : QString();
}

QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    return store(path, bytes) ? path : QString();
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

QByteArray bigEndian16(quint16 value)
{
    return QByteArray(1, char(value >> 8)) + QByteArray(1, char(value & 0xff));
}

// A JPEG with an EXIF segment that holds just the orientation tag, as a camera writes it
// (Qt's own writer writes no EXIF).
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += bigEndian16(1) + bigEndian16(0x0112) + bigEndian16(3) + bigEndian(1) + bigEndian16(orientation)
        + bigEndian16(0) + bigEndian(0);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    return jpeg.left(2) + QByteArray("\xff\xe1", 2) + bigEndian16(quint16(exif.size() + 2)) + exif + jpeg.mid(2);
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    // CRC-32 of the chunk type and data, as PNG defines it.
    quint32 crc = 0xffffffffu;
    for (char byte : typed) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc ^ 0xffffffffu);
}

// A well-formed PNG start that claims an enormous picture, then one row of data.
QByteArray hugePngHeader()
{
    const quint32 side = 100000;
    QByteArray header = bigEndian(side) + bigEndian(side);
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    const QByteArray row = qCompress(QByteArray(1 + 3 * side, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", row)
        + pngChunk("IEND", QByteArray());
}

QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// A one-pixel GIF (Qt reads GIF but cannot write it) whose pixel is magenta.
QByteArray magentaGif()
{
    return QByteArray::fromHex("474946383961010001008000"
                               "00ff00ff000000"
                               "2c000000000100010000"
                               "0202440100"
                               "3b");
}

} // namespace

class tst_Texture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtInImageFormat();
    void builtInImageLayout();
    void firstRunShowsBuiltIn();
    void imageIsUpright_data();
    void imageIsUpright();
    void transparentGroundIsBareCloth();
    void transparentLogoFillsFlag_data();
    void transparentLogoFillsFlag();
    void bigJpegDecodedSmall_data();
    void bigJpegDecodedSmall();
    void withinCapKeepsPixels();
    void chosenFileShows_data();
    void chosenFileShows();
    void pathThatDoesNotLoad_data();
    void pathThatDoesNotLoad();
    void typedPathCharacterByCharacter();
    void failedPathIsForgotten();
    void oversizedImageShrinksToCap_data();
    void oversizedImageShrinksToCap();
    void cameraOffReadsFileAnew();
    void showReadsFileAnew();
    void emptyStillKeepsPicture();
    void outsideWorkUsesOwnContext();
    void destroyedInOwnContext_data();
    void destroyedInOwnContext();

private:
    QTemporaryDir files;
};

static QStringList glWarnings;
static QtMessageHandler previousHandler = nullptr;

static void collectGlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("QOpenGL")) || message.contains(QLatin1String("context")))
        glWarnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

void tst_Texture::init()
{
    QVERIFY(files.isValid());
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini"));
    glWarnings.clear();
    previousHandler = qInstallMessageHandler(collectGlWarnings);
}

// Texture work in the wrong context, or in none, shows up as Qt's warnings.
void tst_Texture::cleanup()
{
    qInstallMessageHandler(previousHandler);
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini"));
    QVERIFY2(glWarnings.isEmpty(), qPrintable(glWarnings.join(QLatin1Char('\n'))));
}

void tst_Texture::builtInImageFormat()
{
    QFile file(QStringLiteral(":/tex/flag1.png"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    QVERIFY(bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    auto number = [&bytes](int at) {
        return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
            | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
    };
    QCOMPARE(number(16), 768u);
    QCOMPARE(number(20), 512u);
    QCOMPARE(int(bytes[24]), 8); // bits per channel
    QCOMPARE(int(bytes[25]), 2); // RGB, no alpha, no palette
    QCOMPARE(int(bytes[28]), 0); // not interlaced

    const QImage image = QImage::fromData(bytes);
    QCOMPARE(image.size(), QSize(768, 512));
    QVERIFY(!image.hasAlphaChannel());

    // What the program carries is the picture in the source tree.
    QFile source(QStringLiteral(VEXILO_SOURCE_DIR "/resources/tex/flag1.png"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(source.readAll(), bytes);
}

// 48 x 32 tiles, 16 to a row in 16 rows, the last row holding five, the name in
// the lower right corner, all on a white ground.
void tst_Texture::builtInImageLayout()
{
    const QImage image = QImage(QStringLiteral(":/tex/flag1.png")).convertToFormat(QImage::Format_RGB32);
    auto colouredPixels = [&image](const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel))) < 200)
                    ++count;
            }
        }
        return count;
    };

    for (int tile = 0; tile < 16 * 16; ++tile) {
        const QRect area((tile % 16) * 48, (tile / 16) * 32, 48, 32);
        if (tile < 16 * 15 + 5)
            QVERIFY2(colouredPixels(area) > 100, qPrintable(QString::number(tile)));
        else if (tile < 16 * 15 + 10)
            QVERIFY2(colouredPixels(area) == 0, qPrintable(QString::number(tile)));
    }
    // The ground shows between the tiles.
    QCOMPARE(colouredPixels(QRect(0, 0, 768, 1)), 0);
    QCOMPARE(colouredPixels(QRect(0, 0, 1, 480)), 0);
    const int lettering = colouredPixels(QRect(560, 480, 208, 32));
    QVERIFY2(lettering > 300, qPrintable(QString::number(lettering)));
}

void tst_Texture::firstRunShowsBuiltIn()
{
    View view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(view.filename(), QString());
    QCOMPARE(view.textureImage(), builtInImage());
    QVERIFY(showsBuiltIn(view.frame()));
    QCOMPARE(view.filename(), QString());
}

// The texture's top row is the cloth's top edge, and its left column the
// cloth's left edge.
void tst_Texture::imageIsUpright_data()
{
    // The colours a viewer shows at the top left, top right, bottom left and bottom right of a
    // picture stored with red, green, blue and yellow quarters in that order.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QVector<int>>("corners");
    const int R = int(Hue::Red), G = int(Hue::Green), B = int(Hue::Blue), Y = int(Hue::Yellow);
    QTest::newRow("PNG, no orientation") << 0 << QVector<int>{R, G, B, Y};
    QTest::newRow("1 as stored") << 1 << QVector<int>{R, G, B, Y};
    QTest::newRow("2 mirrored") << 2 << QVector<int>{G, R, Y, B};
    QTest::newRow("3 upside down") << 3 << QVector<int>{Y, B, G, R};
    QTest::newRow("4 mirrored top to bottom") << 4 << QVector<int>{B, Y, R, G};
    QTest::newRow("5 portrait, mirrored across the falling diagonal") << 5 << QVector<int>{R, B, G, Y};
    QTest::newRow("6 portrait, turned right") << 6 << QVector<int>{B, R, Y, G};
    QTest::newRow("7 portrait, mirrored across the rising diagonal") << 7 << QVector<int>{Y, G, B, R};
    QTest::newRow("8 portrait, turned left") << 8 << QVector<int>{G, Y, R, B};
}

// The picture's top row is the flag's top edge. A photo stored as the sensor read it shows the
// way its EXIF orientation says, as in a viewer.
void tst_Texture::imageIsUpright()
{
    QFETCH(int, orientation);
    QFETCH(QVector<int>, corners);
    QImage image(256, 128, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 128, 64, Qt::red);
    painter.fillRect(128, 0, 128, 64, Qt::green);
    painter.fillRect(0, 64, 128, 64, Qt::blue);
    painter.fillRect(128, 64, 128, 64, Qt::yellow);
    painter.end();
    const QString path = orientation == 0
        ? writeImage(files, QStringLiteral("quadrants.png"), image)
        : writeBytes(files, QStringLiteral("photo%1.jpg").arg(orientation),
                     withOrientation(encoded(image, "JPEG"), quint16(orientation)));
    QVERIFY(!path.isEmpty());

    View view;
    view.loadTexture(path);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.filename(), path);
    // Turned a quarter, the picture stands on its short side.
    const QImage texture = view.textureImage();
    QCOMPARE(texture.width() > texture.height(), orientation <= 4);

    const QImage frame = view.frame();
    QVector<HueCount> quarters;
    for (int hue : corners)
        quarters << countHue(frame, Hue(hue));
    for (const HueCount &quarter : quarters)
        QVERIFY2(quarter.iCount > 200, qPrintable(QString::number(quarter.iCount)));
    QVERIFY(quarters[0].pCentroid.x() < quarters[1].pCentroid.x());
    QVERIFY(quarters[2].pCentroid.x() < quarters[3].pCentroid.x());
    QVERIFY(quarters[0].pCentroid.y() < quarters[2].pCentroid.y());
    QVERIFY(quarters[1].pCentroid.y() < quarters[3].pCentroid.y());
}

// A logo on a transparent ground whose hidden colour is red: the ground is bare cloth, lit grey.
void tst_Texture::transparentGroundIsBareCloth()
{
    QImage logo(128, 128, QImage::Format_ARGB32);
    logo.fill(QColor(255, 0, 0, 0));
    QPainter painter(&logo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::blue);
    painter.drawEllipse(QPoint(64, 64), 32, 32);
    painter.end();
    const QString path = writeImage(files, QStringLiteral("logo.png"), logo);
    QVERIFY(!path.isEmpty());
    QCOMPARE(QImage(path).pixel(0, 0), qRgba(255, 0, 0, 0));

    View view;
    view.loadTexture(path);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.filename(), path);
    const QImage frame = view.frame();
    const HueCount red = countHue(frame, Hue::Red);
    const HueCount blue = countHue(frame, Hue::Blue);
    const HueCount grey = countHue(frame, Hue::White);
    QCOMPARE(red.iCount, 0);
    QVERIFY2(blue.iCount > 500, qPrintable(QString::number(blue.iCount)));
    QVERIFY2(grey.iCount > 2 * blue.iCount, qPrintable(QString::number(grey.iCount)));
    // An opaque picture is not touched: the disc's own pixels stay as they are.
    const QImage texture = view.textureImage();
    QCOMPARE(texture.pixel(64, 64), qRgb(0, 0, 255));
    QCOMPARE(texture.pixel(0, 0), qRgb(255, 255, 255));
}

void tst_Texture::transparentLogoFillsFlag_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << "logo.png";
    // The reader gives these a device pixel ratio of 2 and 3, as for a high-density screen.
    QTest::newRow("@2x") << "logo@2x.png";
    QTest::newRow("@3x") << "logo@3x.png";
}

// A logo whose lower half is opaque blue and whose upper half is transparent fills the flag with
// its own proportions, whatever its name: blue below, bare cloth above, across the whole width.
void tst_Texture::transparentLogoFillsFlag()
{
    QFETCH(QString, name);
    QImage logo(160, 120, QImage::Format_ARGB32);
    logo.fill(QColor(255, 0, 0, 0));
    QPainter painter(&logo);
    painter.fillRect(0, 60, 160, 60, Qt::blue);
    painter.end();
    const QString path = writeImage(files, name, logo);
    QVERIFY(!path.isEmpty());

    View view;
    view.loadTexture(path);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.filename(), path);

    const QImage texture = view.textureImage();
    QCOMPARE(texture.size(), logo.size());
    for (const QPoint &corner : {QPoint(0, 0), QPoint(159, 0), QPoint(0, 59), QPoint(159, 59)})
        QCOMPARE(texture.pixel(corner), qRgb(255, 255, 255));
    for (const QPoint &corner : {QPoint(0, 60), QPoint(159, 60), QPoint(0, 119), QPoint(159, 119)})
        QCOMPARE(texture.pixel(corner), qRgb(0, 0, 255));

    const QImage frame = view.frame();
    const HueCount blue = countHue(frame, Hue::Blue);
    const HueCount grey = countHue(frame, Hue::White);
    QCOMPARE(countHue(frame, Hue::Red).iCount, 0);
    qDebug("blue %d at (%.0f, %.0f), grey %d at (%.0f, %.0f)", blue.iCount, blue.pCentroid.x(), blue.pCentroid.y(),
           grey.iCount, grey.pCentroid.x(), grey.pCentroid.y());
    // Halves of one cloth: alike in size, one above the other, both across its middle.
    QVERIFY2(blue.iCount > 5000 && grey.iCount > 5000, qPrintable(QStringLiteral("%1 %2").arg(blue.iCount).arg(grey.iCount)));
    QVERIFY(blue.iCount < 2 * grey.iCount && grey.iCount < 2 * blue.iCount);
    QVERIFY(grey.pCentroid.y() < blue.pCentroid.y());
    QVERIFY(qAbs(blue.pCentroid.x() - grey.pCentroid.x()) < frame.width() / 10.0);
}

void tst_Texture::bigJpegDecodedSmall_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<QSize>("decoded");

    QTest::newRow("wide photo") << QSize(4000, 3000) << 1 << 1000 << QSize(1000, 750);
    QTest::newRow("tall photo") << QSize(3000, 4000) << 1 << 1024 << QSize(768, 1024);
    // The limit is on the longer side, which a quarter turn moves to the height.
    QTest::newRow("wide photo turned to portrait") << QSize(4000, 3000) << 6 << 1000 << QSize(750, 1000);
    QTest::newRow("within the limit") << QSize(800, 600) << 1 << 1000 << QSize(800, 600);
}

// A big photo is decoded at the size the flag needs, never whole: what the reader hands over is
// already within the limit, before the texture's own cap could shrink it.
void tst_Texture::bigJpegDecodedSmall()
{
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(int, maxSize);
    QFETCH(QSize, decoded);

    // Red on the left, blue on the right, as stored.
    QImage photo(stored, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(0, 0, stored.width() / 2, stored.height(), Qt::red);
    painter.fillRect(stored.width() / 2, 0, stored.width() - stored.width() / 2, stored.height(), Qt::blue);
    painter.end();
    const QString path = writeBytes(files, QStringLiteral("photo%1x%2-%3.jpg").arg(stored.width()).arg(stored.height()).arg(orientation),
                                    withOrientation(encoded(photo, "JPEG"), quint16(orientation)));
    QVERIFY(!path.isEmpty());

    const QImage image = readFlagImage(path, maxSize);
    QCOMPARE(image.size(), decoded);
    // Still the whole picture: turned right, the stored left edge is the top.
    const QPoint red = orientation == 6 ? QPoint(decoded.width() / 2, decoded.height() / 8) : QPoint(decoded.width() / 8, decoded.height() / 2);
    const QPoint blue = orientation == 6 ? QPoint(decoded.width() / 2, decoded.height() * 7 / 8) : QPoint(decoded.width() * 7 / 8, decoded.height() / 2);
    QVERIFY(PixelCounts::hueOf(image.pixel(red)) == Hue::Red);
    QVERIFY(PixelCounts::hueOf(image.pixel(blue)) == Hue::Blue);
}

// Up to the cap, a picture is on the flag pixel for pixel.
void tst_Texture::withinCapKeepsPixels()
{
    View view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int cap = view.textureCap();
    QVERIFY(cap > 0);
    QImage noise(cap, 96, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    }
    const QString path = writeImage(files, QStringLiteral("noise.png"), noise);
    QVERIFY(!path.isEmpty());
    view.loadTexture(path);
    QCOMPARE(view.filename(), path);
    QCOMPARE(view.textureImage(), noise.convertToFormat(QImage::Format_RGBA8888));
}

void tst_Texture::chosenFileShows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QImage magenta = solid(QColor(255, 0, 255));
    QTest::newRow("png") << "flag.png" << encoded(magenta, "PNG");
    QTest::newRow("jpeg") << "flag.jpg" << encoded(magenta, "JPEG");
    QTest::newRow("bmp") << "flag.bmp" << encoded(magenta, "BMP");
    // Formats that the settings dialog's filter does not offer are read all the same.
    QTest::newRow("gif") << "flag.gif" << magentaGif();
    QTest::newRow("ppm") << "flag.ppm" << encoded(magenta, "PPM");
    QTest::newRow("png without suffix") << "flag" << encoded(magenta, "PNG");
    QTest::newRow("png named as jpeg") << "flag.jpeg" << encoded(magenta, "PNG");
}

void tst_Texture::chosenFileShows()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const QString path = writeBytes(files, name, bytes);
    QVERIFY(!path.isEmpty());

    View view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(showsBuiltIn(view.frame()));

    view.loadTexture(path);
    QCOMPARE(view.filename(), path);
    QVERIFY(showsSolid(view.frame(), Hue::Magenta));
}

void tst_Texture::pathThatDoesNotLoad_data()
{
    QTest::addColumn<QString>("path");

    const QString dir = files.path();
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    };
    const QByteArray png = encoded(solid(Qt::red), "PNG");
    const QByteArray jpeg = encoded(solid(Qt::red), "JPEG");

    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << dir + QStringLiteral("/missing.png");
    QTest::newRow("not an image") << write(QStringLiteral("notes.png"), "These are not the pixels you want.\n");
    QTest::newRow("zero bytes") << write(QStringLiteral("empty.png"), QByteArray());
    QTest::newRow("truncated png") << write(QStringLiteral("truncated.png"), png.left(png.size() / 2));
    QTest::newRow("huge png header") << write(QStringLiteral("huge.png"), hugePngHeader());
    QTest::newRow("jpeg header then garbage")
        << write(QStringLiteral("garbage.jpg"), jpeg.left(3) + QByteArray(4000, '\x5a'));
    QTest::newRow("jpeg with broken tables")
        << write(QStringLiteral("broken.jpg"), jpeg.left(20) + QByteArray(jpeg.size() - 20, '\x13'));
    QTest::newRow("directory") << dir;
    QTest::newRow("very long path") << dir + QLatin1Char('/') + QString(10000, QLatin1Char('a'));
#ifdef Q_OS_UNIX
    const QString fifo = dir + QStringLiteral("/fifo.png");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    QTest::newRow("fifo") << fifo;
    QTest::newRow("device") << QStringLiteral("/dev/zero");
    QFile::link(dir + QStringLiteral("/loop2.png"), dir + QStringLiteral("/loop1.png"));
    QFile::link(dir + QStringLiteral("/loop1.png"), dir + QStringLiteral("/loop2.png"));
    QTest::newRow("symlink loop") << dir + QStringLiteral("/loop1.png");
#endif
}

// Each case ends at once with the built-in image and an empty path, whatever
// was on the flag before.
void tst_Texture::pathThatDoesNotLoad()
{
    QFETCH(QString, path);
    const QString good = writeImage(files, QStringLiteral("good.png"), solid(QColor(255, 0, 255)));

    View view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.loadTexture(good);
    QVERIFY(showsSolid(view.frame(), Hue::Magenta));

    view.loadTexture(path);
    QCOMPARE(view.filename(), QString());
    QCOMPARE(view.textureImage(), builtInImage());
    QVERIFY(showsBuiltIn(view.frame()));
}

// Typing a path into the settings dialog loads every intermediate text, the
// first of them replacing the file chosen before.
void tst_Texture::typedPathCharacterByCharacter()
{
    const QString before = writeImage(files, QStringLiteral("before.png"), solid(Qt::green));
    const QString path = writeImage(files, QStringLiteral("typed.png"), solid(QColor(255, 0, 255)));
    QVERIFY(!before.isEmpty());
    QVERIFY(!path.isEmpty());

    View view;
    view.loadTexture(before);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.filename(), before);
    for (int length = 0; length < path.size(); ++length) {
        view.loadTexture(path.left(length));
        QCOMPARE(view.filename(), QString());
    }
    QCOMPARE(view.textureImage(), builtInImage());
    view.loadTexture(path);
    QCOMPARE(view.filename(), path);
    QVERIFY(showsSolid(view.frame(), Hue::Magenta));
}

// The emptied path is what the settings file keeps, so the next view does not
// try the failed file again.
void tst_Texture::failedPathIsForgotten()
{
    const QString path = writeImage(files, QStringLiteral("kept.png"), solid(QColor(255, 0, 255)));
    QVERIFY(!path.isEmpty());
    {
        View view;
        view.loadTexture(path);
        QCOMPARE(view.filename(), path);
    }
    {
        View view;
        QCOMPARE(view.filename(), path);
        QCOMPARE(writeBytes(files, QStringLiteral("kept.png"), "no longer an image"), path);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.filename(), QString());
        QVERIFY(showsBuiltIn(view.frame()));
    }
    View view;
    QCOMPARE(view.filename(), QString());
}

void tst_Texture::oversizedImageShrinksToCap_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("beyondLimit");
    QTest::newRow("wide, beyond the implementation's limit") << true << true;
    QTest::newRow("tall, beyond the implementation's limit") << false << true;
    QTest::newRow("wide photo, beyond the screen") << true << false;
}

// Larger than the largest screen, or than the implementation's textures may be: scaled down to
// the cap, keeping its proportions, rather than costing what no screen shows or leaving the
// flag blank.
void tst_Texture::oversizedImageShrinksToCap()
{
    QFETCH(bool, wide);
    QFETCH(bool, beyondLimit);

    View view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int max = view.maxTextureSize();
    QVERIFY(max > 0);
    const int cap = view.textureCap();

    const int length = beyondLimit ? max + max / 2 : cap * 3;
    QImage image(wide ? length : 64, wide ? 64 : length, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, image.width(), image.height(), Qt::blue);
    painter.fillRect(0, 0, wide ? length / 2 : 64, wide ? 64 : length / 2, Qt::red);
    painter.end();
    const QString path = writeImage(files, beyondLimit ? QStringLiteral("oversized.bmp") : QStringLiteral("photo.jpg"), image);
    QVERIFY(!path.isEmpty());

    view.loadTexture(path);
    QCOMPARE(view.filename(), path);
    const QImage texture = view.textureImage();
    QCOMPARE(qMax(texture.width(), texture.height()), cap);
    QCOMPARE(qMin(texture.width(), texture.height()), qRound(64.0 * cap / length));

    const QImage frame = view.frame();
    const HueCount red = countHue(frame, Hue::Red);
    const HueCount blue = countHue(frame, Hue::Blue);
    QVERIFY(red.iCount > 1000);
    QVERIFY(blue.iCount > 1000);
    if (wide)
        QVERIFY(red.pCentroid.x() < blue.pCentroid.x());
    else
        QVERIFY(red.pCentroid.y() < blue.pCentroid.y());
}

// Switching the camera on leaves the picture; switching it off reads the
// file again, so a change on disk shows, and a file gone gives the built-in one.
void tst_Texture::cameraOffReadsFileAnew()
{
    const QString path = writeImage(files, QStringLiteral("camera.png"), solid(QColor(255, 0, 255)));
    QVERIFY(!path.isEmpty());

    View view;
    view.loadTexture(path);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(showsSolid(view.frame(), Hue::Magenta));

    view.setUseCamera(true);
    QVERIFY(view.useCamera());
    QVERIFY(showsSolid(view.frame(), Hue::Magenta));

    QVERIFY(solid(Qt::green).save(path, "PNG"));
    view.setUseCamera(false);
    QVERIFY(!view.useCamera());
    QCOMPARE(view.filename(), path);
    QVERIFY(showsSolid(view.frame(), Hue::Green));

    view.setUseCamera(true);
    QVERIFY(QFile::remove(path));
    view.setUseCamera(false);
    QCOMPARE(view.filename(), QString());
    QCOMPARE(view.textureImage(), builtInImage());
}

void tst_Texture::showReadsFileAnew()
{
    const QString path = writeImage(files, QStringLiteral("shown.png"), solid(QColor(255, 0, 255)));
    QVERIFY(!path.isEmpty());

    View view;
    view.loadTexture(path);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(showsSolid(view.frame(), Hue::Magenta));

    view.hide();
    QVERIFY(solid(Qt::green).save(path, "PNG"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(showsSolid(view.frame(), Hue::Green));
}

// A still that arrives empty must not blank the flag.
void tst_Texture::emptyStillKeepsPicture()
{
    View view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setTextureImage(solid(Qt::green));
    QVERIFY(showsSolid(view.frame(), Hue::Green));

    view.setTextureImage(QImage());
    QCOMPARE(view.textureImage(), solid(Qt::green).convertToFormat(QImage::Format_RGBA8888));
    QVERIFY(showsSolid(view.frame(), Hue::Green));
}

// Texture work done from outside the view's paint, with another view's context
// current, lands in the view's own context and leaves the other view alone.
void tst_Texture::outsideWorkUsesOwnContext()
{
    const QString path = writeImage(files, QStringLiteral("own.png"), solid(QColor(255, 0, 255)));
    QVERIFY(!path.isEmpty());

    View first;
    View second;
    first.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QVERIFY(first.context() != second.context());

    second.makeCurrent();
    first.loadTexture(path);
    second.doneCurrent();

    QVERIFY(showsSolid(first.frame(), Hue::Magenta));
    QCOMPARE(second.textureImage(), builtInImage());
    QVERIFY(showsBuiltIn(second.frame()));
}

void tst_Texture::destroyedInOwnContext_data()
{
    QTest::addColumn<bool>("otherCurrent");
    QTest::newRow("no context current") << false;
    QTest::newRow("another view's context current") << true;
}

// Whatever context is current when a view goes, its texture goes with its own;
// cleanup() sees Qt's warnings otherwise.
void tst_Texture::destroyedInOwnContext()
{
    QFETCH(bool, otherCurrent);

    View other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QScopedPointer<View> view(new View);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.data()));
    QVERIFY(showsBuiltIn(view->frame()));

    if (otherCurrent)
        other.makeCurrent();
    else
        view->doneCurrent();
    view.reset();
    QVERIFY(showsBuiltIn(other.frame()));
}

QTEST_MAIN(tst_Texture)
#include "tst_texture.moc"
