#include "pixelcounts.h"
#include "qtflag.h"
#include "qvmaterial.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A view whose GL state the test reads with the view's context current.
class View : public QtFlag
{
public:
    using QtFlag::makeCurrent;
    QSet<int> timerIds;

    QVector<GLdouble> projection()
    {
        QVector<GLdouble> m(16);
        makeCurrent();
        ::glGetDoublev(GL_PROJECTION_MATRIX, m.data());
        doneCurrent();
        return m;
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        timerIds.insert(event->timerId());
        QtFlag::timerEvent(event);
    }
};

// A view that reads back, after each paint, the frame it drew with every channel: the samples
// resolved into a plain framebuffer of its own, as the widget does before the frame is shown.
class AlphaView : public QtFlag
{
public:
    QImage drawn;

protected:
    void paintGL() override
    {
        QtFlag::paintGL();
        const QSize size = QSize(width(), height()) * devicePixelRatioF();
        QOpenGLFramebufferObject target(size);
        QOpenGLExtraFunctions *f = context()->extraFunctions();
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.handle());
        f->glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(),
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
        QImage image(size, QImage::Format_RGBA8888);
        f->glBindFramebuffer(GL_FRAMEBUFFER, target.handle());
        f->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        drawn = image.mirrored().convertToFormat(QImage::Format_ARGB32);
        f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    }
};

// First and last lit pixel of a row (or a column) of a frame: columns of the row, rows of the column.
QPair<int, int> litRange(const QImage &frame, Qt::Orientation line, int at)
{
    const int length = line == Qt::Horizontal ? frame.width() : frame.height();
    int first = -1;
    int last = -1;
    for (int i = 0; i < length; ++i) {
        if (PixelCounts::isLit(line == Qt::Horizontal ? frame.pixel(i, at) : frame.pixel(at, i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return qMakePair(first, last);
}

} // namespace

class tst_QtFlag : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void frustum_data();
    void frustum();
    void material_data();
    void material();
    void sizeHints();
    void frame();
    void opaque();
    void swaysWithTheClock();
    void oneRepaintTimer();
};

void tst_QtFlag::init()
{
    QFile::remove(QCoreApplication::applicationDirPath() + "/Vexilo.ini");
}

void tst_QtFlag::frustum_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("top");
    QTest::newRow("square") << QSize(300, 300) << 0.1;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 0.05625;
    QTest::newRow("tall") << QSize(200, 500) << 0.25;
}

void tst_QtFlag::frustum()
{
    QFETCH(QSize, size);
    QFETCH(double, top);
    View view;
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(view.size(), size);
    const QVector<GLdouble> m = view.projection();
    // Read back in single precision. glFrustum(l, r, b, t, n, f): m[0] = 2n / (r - l), m[5] = 2n / (t - b).
    QVERIFY(qAbs(m[0] - 1.0) < 1e-6);
    QVERIFY2(qAbs(0.1 / m[5] - top) < 1e-6 * top, qPrintable(QString::number(0.1 / m[5])));
    const double n = 0.1;
    const double f = 1000000.0;
    QVERIFY(qAbs(m[10] - -(f + n) / (f - n)) < 1e-6);
}

void tst_QtFlag::material_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QVector<float>>("expected"); // ambient, diffuse, specular RGB, alpha, shininess
    const QVector<float> brass = {0.329412f, 0.223529f, 0.027451f, 0.780392f, 0.568627f, 0.113725f,
                                  0.992157f, 0.941176f, 0.807843f, 1.0f, 27.8974f};
    const QVector<float> pewter = {0.105882f, 0.058824f, 0.113725f, 0.427451f, 0.470588f, 0.541176f,
                                   0.333333f, 0.333333f, 0.521569f, 1.0f, 9.84615f};
    const QVector<float> emerald = {0.0215f, 0.1745f, 0.0215f, 0.07568f, 0.61424f, 0.07568f,
                                    0.633f, 0.727811f, 0.633f, 0.55f, 76.8f};
    const QVector<float> yellowRubber = {0.05f, 0.05f, 0.0f, 0.5f, 0.5f, 0.4f, 0.7f, 0.7f, 0.04f, 1.0f, 10.0f};
    const QVector<float> other = {0.01175f, 0.01175f, 0.1745f, 0.04136f, 0.04136f, 0.61424f,
                                  0.626959f, 0.626959f, 0.727811f, 0.55f, 76.8f};
    QTest::newRow("0 brass") << 0 << brass;
    QTest::newRow("8 pewter") << 8 << pewter;
    QTest::newRow("11 emerald") << 11 << emerald;
    QTest::newRow("28 yellow rubber") << 28 << yellowRubber;
    QTest::newRow("29") << 29 << other;
    QTest::newRow("-1") << -1 << other;
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << other;
}

void tst_QtFlag::material()
{
    QFETCH(int, index);
    QFETCH(QVector<float>, expected);
    View view;
    view.resize(100, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.makeCurrent();
    QvMaterial(&view).setMaterial(index);
    GLfloat ambient[4], diffuse[4], specular[4], shininess;
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        ::glGetMaterialfv(face, GL_AMBIENT, ambient);
        ::glGetMaterialfv(face, GL_DIFFUSE, diffuse);
        ::glGetMaterialfv(face, GL_SPECULAR, specular);
        ::glGetMaterialfv(face, GL_SHININESS, &shininess);
        const float got[] = {ambient[0], ambient[1], ambient[2], diffuse[0], diffuse[1], diffuse[2],
                             specular[0], specular[1], specular[2]};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(got[i], expected[i]);
        QCOMPARE(ambient[3], expected[9]);
        QCOMPARE(diffuse[3], expected[9]);
        QCOMPARE(specular[3], expected[9]);
        QCOMPARE(shininess, expected[10]);
    }
    view.doneCurrent();
}

void tst_QtFlag::sizeHints()
{
    View view;
    const QSize minimum(view.logicalDpiX() * 3 / 2, view.logicalDpiY());
    QCOMPARE(view.minimumSizeHint(), minimum);
    QCOMPARE(view.sizeHint(), minimum * 2);
    QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view.format().samples(), 4);
}

// At the start of the clock the flag is swayed one unit to the right: its left edge
// (x = 0.25 at 1.4 units, where the half-width seen is 1.4) lands 59 % across the view,
// and its top (0.48) and bottom (-0.5) edges where the perspective puts them.
void tst_QtFlag::frame()
{
    // A white picture shows the material's own colour.
    QTemporaryDir directory;
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(directory.filePath("white.png")));
    View view;
    view.loadTexture(directory.filePath("white.png"));
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage frame = view.grabFramebuffer();
    QCOMPARE(frame.size(), QSize(400, 300) * view.devicePixelRatioF());
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    QCOMPARE(qGray(frame.pixel(5, 5)), 0);

    const QPair<int, int> row = litRange(frame, Qt::Horizontal, 150);
    // The wave moves the edge by at most 0.2 units in depth.
    QVERIFY2(row.first >= 215 && row.first <= 245, qPrintable(QString::number(row.first)));
    QCOMPARE(row.second, 399);
    const QPair<int, int> column = litRange(frame, Qt::Vertical, 320);
    QVERIFY2(column.first >= 65 && column.first <= 95, qPrintable(QString::number(column.first)));
    QVERIFY2(column.second >= 205 && column.second <= 240, qPrintable(QString::number(column.second)));

    // Lit and tinted by the pewter material: bluish grey, neither black nor white.
    const QRgb middle = frame.pixel(320, 150);
    QVERIFY(qBlue(middle) > 60);
    QVERIFY(qBlue(middle) >= qRed(middle));
    QVERIFY(qGray(middle) < 250);
}

// Every pixel the view writes is opaque, the cloth's too where its picture is see-through: a
// window system that keeps the window's alpha (Wayland's) shows nothing behind it.
void tst_QtFlag::opaque()
{
    QTemporaryDir directory;
    QImage holes(64, 64, QImage::Format_ARGB32);
    holes.fill(Qt::transparent);
    for (int y = 0; y < 64; ++y) {
        for (int x = 32; x < 64; ++x)
            holes.setPixel(x, y, qRgba(255, 255, 255, y < 32 ? 128 : 255));
    }
    QVERIFY(holes.save(directory.filePath("holes.png")));
    AlphaView view;
    view.loadTexture(directory.filePath("holes.png"));
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!view.drawn.isNull());
    view.drawn = QImage();
    view.update();
    QTRY_VERIFY(!view.drawn.isNull());

    int iLowest = 255;
    int iLit = 0;
    for (int y = 0; y < view.drawn.height(); ++y) {
        for (int x = 0; x < view.drawn.width(); ++x) {
            const QRgb pixel = view.drawn.pixel(x, y);
            iLowest = qMin(iLowest, qAlpha(pixel));
            iLit += PixelCounts::isLit(pixel) ? 1 : 0;
        }
    }
    QCOMPARE(iLowest, 255);
    // The cloth is there, in front of a black background.
    QVERIFY(iLit > view.drawn.width() * view.drawn.height() / 20);
    QCOMPARE(qGray(view.drawn.pixel(5, 5)), 0);
    // The grabbed picture stays opaque RGB.
    QCOMPARE(view.grabFramebuffer().format(), QImage::Format_RGB32);
}

// As the clock runs the whole flag drifts to the left.
void tst_QtFlag::swaysWithTheClock()
{
    View view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int start = litRange(view.grabFramebuffer(), Qt::Horizontal, 150).first;
    QTRY_VERIFY_WITH_TIMEOUT(litRange(view.grabFramebuffer(), Qt::Horizontal, 150).first < start - 25, 20000);
}

// Shown again each time it is restored, a view keeps one repaint timer for its whole life.
void tst_QtFlag::oneRepaintTimer()
{
    View view;
    view.resize(100, 100);
    for (int i = 0; i < 5; ++i) {
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.hide();
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(&view);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first().interval, 25);
    QCOMPARE(timers.first().timerType, Qt::PreciseTimer);
    // And it ticks: the frames it asks for come.
    view.timerIds.clear();
    QTRY_COMPARE(view.timerIds.size(), 1);
}

QTEST_MAIN(tst_QtFlag)
#include "tst_qtflag.moc"
