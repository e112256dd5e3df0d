/*
 * Checks a 50 by 50 cloth mesh through its vertex, normal, texture coordinate and index arrays
 * rather than its pixels. Small subclasses open up the clock and the frequency, so a test sets a
 * time, calls updateWave() and compares the arrays with expected numbers. Vertices are numbered
 * row by row, k = 50 * row + column. One OpenGL context is made current before the first test and
 * released after the last.
 */
#include "qtflag.h"
#include "qvflag.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QtTest>

#include <cstdlib>

namespace {

// A view whose clock the test sets.
class ClockView : public QtFlag
{
public:
    void setElapsed(double d) { dElapsed = d; }
};

// A cloth whose frequency the test sets.
class Cloth : public QvFlag
{
public:
    using QvFlag::QvFlag;
    void setFrequency(double d) { dFrequency = d; }
};

// Each vertex takes three consecutive values, x, y and z, so the height of vertex 49 is element
// 149.
double z(const QvFlag &cloth, int k)
{
    return cloth.vertices().at(3 * k + 2);
}

} // namespace

class tst_QvFlag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void flatMesh();
    void texCoords();
    void indices();
    void heightsAtZero();
    void cornerStaysFlat();
    void frequencyStep();
    void frequencyClamp_data();
    void frequencyClamp();
    void borderNormals();

private:
    // Declared before the context and so destroyed after it, since members go in reverse order.
    QOffscreenSurface surface;
    QOpenGLContext context;
};

void tst_QvFlag::initTestCase()
{
    surface.create();
    QVERIFY(context.create());
    QVERIFY(context.makeCurrent(&surface));
}

void tst_QvFlag::cleanupTestCase()
{
    context.doneCurrent();
}

void tst_QvFlag::flatMesh()
{
    ClockView view;
    Cloth cloth(&view);
    cloth.initialize();
    const QVector<double> &v = cloth.vertices();
    const QVector<double> &n = cloth.normals();
    QCOMPARE(v.size(), 3 * 2500);
    QCOMPARE(n.size(), 3 * 2500);
    for (int k = 0; k < 2500; ++k) {
        QCOMPARE(v.at(3 * k + 2), 0.0);
        QCOMPARE(n.at(3 * k), 0.0);
        QCOMPARE(n.at(3 * k + 1), 0.0);
        QCOMPARE(n.at(3 * k + 2), 1.0);
    }
    // With columns 0.03 and rows 0.02 apart, vertex 2499 (row 49, column 49) lies at x = -0.75 +
    // 49 * 0.03 = 0.72 and y = -0.5 + 49 * 0.02 = 0.48.
    const struct { int k; double x; double y; } corners[] = {
        {0, -0.75, -0.5}, {49, 0.72, -0.5}, {2450, -0.75, 0.48}, {2499, 0.72, 0.48}};
    for (const auto &corner : corners) {
        QVERIFY(qAbs(v.at(3 * corner.k) - corner.x) < 1e-12);
        QVERIFY(qAbs(v.at(3 * corner.k + 1) - corner.y) < 1e-12);
    }
    // 49 * 49 cells of two triangles with three indices each.
    QCOMPARE(cloth.indexCount(), 14406);
}

void tst_QvFlag::texCoords()
{
    const QVector<double> st = QvFlag::texCoords(50);
    QCOMPARE(st.size(), 5000);
    // t runs against y: the bottom row of vertices has t = 1 and the top row t = 0.
    const struct { int k; double s; double t; } corners[] = {
        {0, 0, 1}, {49, 1, 1}, {2450, 0, 0}, {2499, 1, 0}};
    for (const auto &corner : corners) {
        QCOMPARE(st.at(2 * corner.k), corner.s);
        QCOMPARE(st.at(2 * corner.k + 1), corner.t);
    }
}

void tst_QvFlag::indices()
{
    const QVector<quint32> list = QvFlag::indices(50);
    QCOMPARE(list.size(), 14406);
    // The first two cells of row 0. Cell 0 has the corners 0, 1, 50 and 51 and is cut along the
    // diagonal from 50 to 1.
    const QVector<quint32> head = {50, 1, 51, 50, 0, 1, 51, 2, 52, 51, 1, 2};
    const QVector<quint32> tail = {2498, 2449, 2499, 2498, 2448, 2449};
    QCOMPARE(list.mid(0, head.size()), head);
    QCOMPARE(list.mid(list.size() - tail.size()), tail);
    // Every triangle is counter-clockwise seen from +z.
    const QVector<double> st = QvFlag::texCoords(50);
    for (int i = 0; i < list.size(); i += 3) {
        // Texture coordinates stand in for positions, with t negated because it falls as y grows.
        // For 50, 1, 51 the cross product is 1/49 * 1/49, above zero.
        const double ax = st[2 * list[i]], ay = -st[2 * list[i] + 1];
        const double bx = st[2 * list[i + 1]], by = -st[2 * list[i + 1] + 1];
        const double cx = st[2 * list[i + 2]], cy = -st[2 * list[i + 2] + 1];
        QVERIFY((bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0);
    }
}

void tst_QvFlag::heightsAtZero()
{
    ClockView view;
    Cloth cloth(&view);
    cloth.initialize();
    view.setElapsed(0.0);
    // Read before the update, because updateWave() moves the frequency by 0.01.
    QCOMPARE(cloth.frequency(), 3.0);
    cloth.updateWave();
    QCOMPARE(z(cloth, 0), 0.0);
    QVERIFY(qAbs(z(cloth, 49) - -0.12978) < 1e-5);
    QVERIFY(qAbs(z(cloth, 2450) - -0.016795) < 1e-6);
    QVERIFY(qAbs(z(cloth, 2499) - -0.071826) < 1e-6);
}

void tst_QvFlag::cornerStaysFlat()
{
    ClockView view;
    Cloth cloth(&view);
    cloth.initialize();
    for (double t : {1.0, 785.4, 1570.8, 12345.0, 1e6 + 0.5}) {
        view.setElapsed(t);
        cloth.updateWave();
        // The corner is held to zero at each time, while the loop below bounds the rest of the
        // cloth by 0.2 either way.
        QVERIFY2(qAbs(z(cloth, 0)) < 1e-12, qPrintable(QString::number(t)));
        for (int k = 0; k < 2500; ++k)
            QVERIFY(qAbs(z(cloth, k)) <= 0.2 + 1e-12);
    }
}

void tst_QvFlag::frequencyStep()
{
    ClockView view;
    Cloth cloth(&view);
    cloth.initialize();
    // The draws are recorded first and replayed from the same seed. The comparison holds only
    // while updateWave() takes exactly one number per call, and nothing else may call rand()
    // between the second seeding and the loop's end.
    std::srand(12345);
    QVector<int> draws;
    for (int i = 0; i < 200; ++i)
        draws << std::rand();
    std::srand(12345);
    double previous = cloth.frequency();
    for (int i = 0; i < 200; ++i) {
        cloth.updateWave();
        // No clamp is applied here: from 3.0 the walk would need over 100 more steps one way than
        // the other to pass 2.0 or 4.0.
        const double expected = previous + (draws.at(i) % 2 == 0 ? 0.01 : -0.01);
        QCOMPARE(cloth.frequency(), expected);
        previous = cloth.frequency();
    }
}

void tst_QvFlag::frequencyClamp_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("even");
    QTest::addColumn<double>("expected");
    // An odd draw takes 2.005 to 1.995, which is raised to 2.0; likewise 3.995 goes to 4.005 and
    // back to 4.0.
    QTest::newRow("down to the floor") << 2.005 << false << 2.0;
    QTest::newRow("down at the floor") << 2.0 << false << 2.0;
    QTest::newRow("up from the floor") << 2.0 << true << 2.01;
    QTest::newRow("up to the ceiling") << 3.995 << true << 4.0;
    QTest::newRow("up at the ceiling") << 4.0 << true << 4.0;
    QTest::newRow("down from the ceiling") << 4.0 << false << 3.99;
}

void tst_QvFlag::frequencyClamp()
{
    QFETCH(double, start);
    QFETCH(bool, even);
    QFETCH(double, expected);
    ClockView view;
    Cloth cloth(&view);
    cloth.initialize();
    // Find a seed whose first draw has the wanted parity.
    unsigned seed = 1;
    for (;; ++seed) {
        std::srand(seed);
        if ((std::rand() % 2 == 0) == even)
            break;
    }
    // The search used up this seed's first draw, so seeding again hands that same draw to
    // updateWave().
    std::srand(seed);
    cloth.setFrequency(start);
    cloth.updateWave();
    QVERIFY2(qAbs(cloth.frequency() - expected) < 1e-12, qPrintable(QString::number(cloth.frequency(), 'g', 17)));
}

void tst_QvFlag::borderNormals()
{
    ClockView view;
    Cloth cloth(&view);
    cloth.initialize();
    view.setElapsed(777.0);
    cloth.updateWave();
    const QVector<double> &n = cloth.normals();
    auto h = [&](int r, int c) { return z(cloth, r * 50 + c); };
    // Expects x = 30 * (left - right), y = 30 * (below - above) and z = 1, so the normals are not
    // of unit length.
    auto check = [&](int r, int c, double x, double y) {
        const int k = r * 50 + c;
        QVERIFY(qAbs(n.at(3 * k) - x) < 1e-12);
        QVERIFY(qAbs(n.at(3 * k + 1) - y) < 1e-12);
        QCOMPARE(n.at(3 * k + 2), 1.0);
    };
    // Corners and edges use the vertex itself as the missing neighbour.
    check(0, 0, 30 * (h(0, 0) - h(0, 1)), 30 * (h(0, 0) - h(1, 0)));
    check(49, 49, 30 * (h(49, 48) - h(49, 49)), 30 * (h(48, 49) - h(49, 49)));
    check(0, 20, 30 * (h(0, 19) - h(0, 21)), 30 * (h(0, 20) - h(1, 20)));
    check(20, 49, 30 * (h(20, 48) - h(20, 49)), 30 * (h(19, 49) - h(21, 49)));
    check(25, 25, 30 * (h(25, 24) - h(25, 26)), 30 * (h(24, 25) - h(26, 25)));
    // Shows that the wave really slopes here, so that the checks above do not merely compare
    // zeros.
    QVERIFY(qAbs(n.at(3 * (25 * 50 + 25))) > 1e-6);
}

QTEST_MAIN(tst_QvFlag)
#include "tst_qvflag.moc"
