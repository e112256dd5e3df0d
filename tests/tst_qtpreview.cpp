// The preview as the host runs it: a real Vexilo.scr /p process embedded in a window that
// another process (or this test) owns, watched through X.
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "filebytes.h"
#include "pixelcounts.h"
#include "previewhostprocess.h"
#include "programcopy.h"
#include "qtpreview.h"
#include "settingswrites.h"
#include "xview.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

const QSize kHostSize(152, 112);

// A host window: either owned by the stand-in host process, or by this test itself.
class Host
{
public:
    explicit Host(XView &_xView) : xView(_xView) {}
    ~Host()
    {
        if (!process.isRunning() && window && xView.exists(window))
            xView.destroy(window);
    }

    bool start(bool bOwnProcess, const QSize &size = kHostSize)
    {
        if (!bOwnProcess) {
            window = xView.createWindow(size);
            return true;
        }
        if (!process.start(size))
            return false;
        window = process.window();
        return true;
    }

    xcb_window_t id() const { return window; }
    bool isProcess() const { return process.isRunning(); }

    bool resize(const QSize &size)
    {
        if (!isProcess()) {
            xView.resize(window, size);
            return true;
        }
        return process.resize(size);
    }

    bool destroyWindow()
    {
        if (!isProcess()) {
            xView.destroy(window);
            return true;
        }
        return process.destroyWindow();
    }

    // Ends the host process, whose windows then go with it.
    void quit() { process.quit(); }

private:
    XView &xView;
    PreviewHostProcess process;
    xcb_window_t window = 0;
};

// A copy of the program in a folder of its own, so that its settings file is private, and a
// count of the times that file is written.
class Sandbox
{
public:
    bool prepare()
    {
        if (!dir.isValid())
            return false;
        sProgram = copyProgram(dir.path());
        if (sProgram.isEmpty())
            return false;
        pWrites.reset(new SettingsWrites(dir.path()));
        return pWrites->isValid();
    }

    // Gives the program a settings file to read and starts counting its writes afresh.
    bool seed()
    {
        if (!store(iniFile(), "[General]\r\nContourTolerance=37\r\n"))
            return false;
        pWrites->reset();
        return true;
    }

    QString program() const { return sProgram; }
    QString iniFile() const { return dir.filePath("Vexilo.ini"); }
    int tolerance() const { return QSettings(iniFile(), QSettings::IniFormat).value("ContourTolerance").toInt(); }

    // Writes of the settings file since seeding.
    int writes() { return pWrites->count(); }

    // Waits until the settings file has been written iCount times since seeding.
    bool waitForWrites(int iCount, int iTimeout) { return pWrites->waitFor(iCount, iTimeout); }

private:
    QTemporaryDir dir;
    QString sProgram;
    QScopedPointer<SettingsWrites> pWrites;
};

QImage grab(xcb_window_t window, const QSize &size)
{
    return QGuiApplication::primaryScreen()->grabWindow(window, 0, 0, size.width(), size.height()).toImage();
}

} // namespace

class tst_QtPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void embedsInHost_data();
    void embedsInHost();
    void keepsSizeWhenHostResized();
    void endsWhenHostGoes_data();
    void endsWhenHostGoes();
    void endsWhenHostGoesBeforeFirstFrame();
    void endsWithoutHost_data();
    void endsWithoutHost();
    void waitsForHostTwoSecondsAtMost();
    void findsHostThatAppearsLate();
    void embedsHostThatAppearsLate();
    void oneTimerOfEachKind();

private:
    // Starts the preview in the host and waits until it shows there.
    bool startPreview(QProcess &preview, const QString &sHandle, const Host &host, xcb_window_t *pWindow = nullptr);

    XView xView;
    Sandbox sandbox;
};

void tst_QtPreview::initTestCase()
{
    QVERIFY(!xcb_connection_has_error(xView.connection()));
    QVERIFY(sandbox.prepare());
}

void tst_QtPreview::init()
{
    QVERIFY(sandbox.seed());
}

bool tst_QtPreview::startPreview(QProcess &preview, const QString &sHandle, const Host &host, xcb_window_t *pWindow)
{
    preview.setProcessChannelMode(QProcess::ForwardedChannels);
    preview.start(sandbox.program(), {QStringLiteral("/p"), sHandle});
    if (!preview.waitForStarted(10000))
        return false;
    const bool bShown = QTest::qWaitFor([&] { return xView.showsChild(host.id()); }, 30000);
    if (bShown && pWindow)
        *pWindow = xView.children(host.id()).first();
    return bShown;
}

void tst_QtPreview::embedsInHost_data()
{
    QTest::addColumn<bool>("bHostProcess");
    QTest::addColumn<QString>("sZeros");

    QTest::newRow("host process") << true << QString();
    QTest::newRow("host process, leading zero") << true << QStringLiteral("0");
    QTest::newRow("own window, leading zeros") << false << QStringLiteral("00");
}

void tst_QtPreview::embedsInHost()
{
    QFETCH(bool, bHostProcess);
    QFETCH(QString, sZeros);
    Host host(xView);
    QVERIFY(host.start(bHostProcess));

    QProcess preview;
    xcb_window_t window = 0;
    QVERIFY(startPreview(preview, sZeros + QString::number(host.id()), host, &window));
    int iBorder = -1;
    QCOMPARE(xView.geometry(window, &iBorder), QRect(QPoint(0, 0), kHostSize));
    QCOMPARE(iBorder, 0);
    QCOMPARE(xView.decorations(window), 0);
    // The flag is drawn inside the host's area, on black.
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(grab(host.id(), kHostSize)) > kHostSize.width() * kHostSize.height() / 20,
                             10000);

    QVERIFY(host.destroyWindow());
    QVERIFY(preview.waitForFinished(10000));
    QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.exitCode(), 0);
    QCOMPARE(sandbox.writes(), 1);
    QCOMPARE(sandbox.tolerance(), 37);
}

void tst_QtPreview::keepsSizeWhenHostResized()
{
    Host host(xView);
    QVERIFY(host.start(true));
    QProcess preview;
    xcb_window_t window = 0;
    QVERIFY(startPreview(preview, QString::number(host.id()), host, &window));
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(grab(window, kHostSize)) > 0, 10000);

    const QSize larger(300, 220);
    QVERIFY(host.resize(larger));
    QTRY_COMPARE(xView.geometry(host.id()).size(), larger);
    // A new frame shows that the preview has run on since the host grew.
    const QImage before = grab(window, kHostSize);
    QTRY_VERIFY_WITH_TIMEOUT(grab(window, kHostSize) != before, 10000);
    QCOMPARE(xView.geometry(window), QRect(QPoint(0, 0), kHostSize));
    QVERIFY(xView.viewable(window));

    QVERIFY(host.destroyWindow());
    QVERIFY(preview.waitForFinished(10000));
    QCOMPARE(preview.exitCode(), 0);
}

void tst_QtPreview::endsWhenHostGoes_data()
{
    QTest::addColumn<bool>("bHostProcess");
    QTest::addColumn<bool>("bHostEnds");

    QTest::newRow("own window destroyed") << false << false;
    QTest::newRow("host destroys its window") << true << false;
    QTest::newRow("host process ends") << true << true;
}

void tst_QtPreview::endsWhenHostGoes()
{
    QFETCH(bool, bHostProcess);
    QFETCH(bool, bHostEnds);
    Host host(xView);
    QVERIFY(host.start(bHostProcess));
    QProcess preview;
    QVERIFY(startPreview(preview, QString::number(host.id()), host));
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(grab(host.id(), kHostSize)) > 0, 10000);

    // The preview is deleted, and writes its settings, as soon as its event loop has ended;
    // that moment, rather than the slower teardown of the whole process, tells how soon the
    // preview saw its host go: within a repaint period of 25 ms, not at the check every 1000 ms.
    if (bHostEnds)
        host.quit();
    else
        QVERIFY(host.destroyWindow());
    QVERIFY(QTest::qWaitFor([&] { return !xView.exists(host.id()); }, 10000));
    QElapsedTimer tGone;
    tGone.start();
    QVERIFY(sandbox.waitForWrites(1, 10000));
    const qint64 iEnded = tGone.elapsed();
    QVERIFY(preview.waitForFinished(10000));
    const qint64 iExited = tGone.elapsed();
    qDebug("preview ended %lld ms and its process %lld ms after its host window", iEnded, iExited);
    QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.exitCode(), 0);
    QCOMPARE(sandbox.writes(), 1);
    QVERIFY2(iEnded < 600, qPrintable(QString::number(iEnded)));
}

// The host goes the moment the preview's window is inside it, before the first frame. The
// host was found, so there is nothing to wait for: the preview ends at its first timer tick,
// well inside the two seconds it would wait for a host not yet there, and no window of its
// own is shown or left anywhere.
void tst_QtPreview::endsWhenHostGoesBeforeFirstFrame()
{
    xView.watchWindows();
    const xcb_window_t host = xView.createWindow(kHostSize);
    // A connection of its own, so that the host goes as soon as the preview's window is in it.
    XView watcher;
    QVERIFY(!xcb_connection_has_error(watcher.connection()));
    watcher.watchChildren(host);

    QProcess preview;
    preview.setProcessChannelMode(QProcess::ForwardedChannels);
    preview.start(sandbox.program(), {QStringLiteral("/p"), QString::number(host)});
    QVERIFY(preview.waitForStarted(10000));
    QVERIFY(watcher.waitForReparent(host, 30000));
    xcb_destroy_window(watcher.connection(), host);
    watcher.sync();
    QElapsedTimer tGone;
    tGone.start();

    QVERIFY(sandbox.waitForWrites(1, 10000));
    const qint64 iEnded = tGone.elapsed();
    QVERIFY(preview.waitForFinished(10000));
    qDebug("preview ended %lld ms after its host window", iEnded);
    QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.exitCode(), 0);
    QCOMPARE(sandbox.writes(), 1);
    QVERIFY2(iEnded < 1500, qPrintable(QString::number(iEnded)));
    const XView::Seen seen = xView.seen();
    QCOMPARE(seen.vMapped, QVector<xcb_window_t>{host});
    for (xcb_window_t window : seen.vCreated)
        QVERIFY2(!xView.exists(window), qPrintable(QString::number(window)));
}

void tst_QtPreview::endsWithoutHost_data()
{
    QTest::addColumn<QString>("sHandle");
    QTest::addColumn<bool>("bCouldName");

    // A text that cannot name a window ends the program before it makes one; a number that
    // could is waited for, and the program's window is never shown.
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("abc") << QStringLiteral("abc") << false;
    QTest::newRow("hexadecimal") << QStringLiteral("0x400006") << false;
    QTest::newRow("above 32 bits") << QStringLiteral("4294967296") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no such window") << QString::number(xcb_generate_id(xView.connection())) << true;
    QTest::newRow("window gone") << QString::number(xView.createWindow(kHostSize)) << true;
}

void tst_QtPreview::endsWithoutHost()
{
    QFETCH(QString, sHandle);
    QFETCH(bool, bCouldName);
    const xcb_window_t window = xcb_window_t(sHandle.toUInt());
    if (window && xView.exists(window))
        xView.destroy(window);
    xView.watchWindows();

    QProcess preview;
    preview.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer tRun;
    tRun.start();
    preview.start(sandbox.program(), {QStringLiteral("/p"), sHandle});
    QVERIFY(preview.waitForFinished(60000));
    qDebug("ended after %lld ms", tRun.elapsed());
    QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.exitCode(), 1);
    const XView::Seen seen = xView.seen();
    QVERIFY2(seen.vMapped.isEmpty(), qPrintable(QString::number(seen.vMapped.value(0))));
    if (!bCouldName)
        QCOMPARE(seen.vCreated, QVector<xcb_window_t>());
    // A view that was made writes back what it read, like every view.
    QCOMPARE(sandbox.writes(), bCouldName ? 1 : 0);
}

void tst_QtPreview::waitsForHostTwoSecondsAtMost()
{
    QtPreview preview(QString::number(xcb_generate_id(xView.connection())));
    QElapsedTimer tWait;
    tWait.start();
    QVERIFY(!preview.waitForHost());
    const qint64 iWaited = tWait.elapsed();
    qDebug("waited %lld ms for a host that never came", iWaited);
    QVERIFY2(iWaited >= 1900 && iWaited < 4000, qPrintable(QString::number(iWaited)));
}

void tst_QtPreview::findsHostThatAppearsLate()
{
    // The window's id is known before the window exists; another connection makes it a little
    // later, while the preview waits and the test's own thread is blocked.
    xcb_connection_t *pLate = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(pLate));
    const auto disconnect = qScopeGuard([pLate] { xcb_disconnect(pLate); });
    const xcb_window_t window = xcb_generate_id(pLate);
    QtPreview preview(QString::number(window));
    QElapsedTimer tClock;
    tClock.start();
    std::atomic<qint64> iCreated(-1);
    QScopedPointer<QThread> pMaker(QThread::create([&] {
        QThread::msleep(300);
        xcb_screen_t *pScreen = xcb_setup_roots_iterator(xcb_get_setup(pLate)).data;
        iCreated = tClock.elapsed();
        xcb_create_window(pLate, XCB_COPY_FROM_PARENT, window, pScreen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual, 0, nullptr);
        xcb_flush(pLate);
    }));
    pMaker->start();
    const bool bFound = preview.waitForHost();
    const qint64 iLate = tClock.elapsed() - iCreated;
    pMaker->wait();
    QVERIFY(bFound);
    // The checks come at most 50 ms apart.
    qDebug("found the host %lld ms after it appeared", iLate);
    QVERIFY2(iCreated >= 0 && iLate < 500, qPrintable(QString::number(iLate)));
    // Found, the preview takes the host's client area as its child.
    QCOMPARE(preview.size(), QSize(10, 10));
    QTRY_COMPARE(xView.children(window), QVector<xcb_window_t>{xcb_window_t(preview.winId())});
}

// The host's window comes after the program has made its own, well inside the program's wait:
// the preview still goes into it, fills it and ends with it.
void tst_QtPreview::embedsHostThatAppearsLate()
{
    xView.watchWindows();
    const xcb_window_t host = xcb_generate_id(xView.connection());
    QProcess preview;
    preview.setProcessChannelMode(QProcess::ForwardedChannels);
    preview.start(sandbox.program(), {QStringLiteral("/p"), QString::number(host)});
    QVERIFY(preview.waitForStarted(10000));
    QVERIFY(QTest::qWaitFor([&] { return !xView.seen().vCreated.isEmpty(); }, 30000));
    QVERIFY(preview.state() == QProcess::Running);

    QCOMPARE(xView.createWindow(kHostSize, host), host);
    QVERIFY(QTest::qWaitFor([&] { return xView.showsChild(host); }, 30000));
    QCOMPARE(xView.geometry(xView.children(host).first()), QRect(QPoint(0, 0), kHostSize));
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(grab(host, kHostSize)) > kHostSize.width() * kHostSize.height() / 20, 10000);

    xView.destroy(host);
    QVERIFY(preview.waitForFinished(10000));
    QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.exitCode(), 0);
    QCOMPARE(sandbox.writes(), 1);
}

// However often the preview is shown, it keeps one repaint timer and one check of its host.
void tst_QtPreview::oneTimerOfEachKind()
{
    const xcb_window_t host = xView.createWindow(kHostSize);
    QtPreview preview(QString::number(host));
    QVERIFY(preview.waitForHost());
    for (int i = 0; i < 5; ++i) {
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.hide();
    }
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QMap<int, int> intervals;
    for (const QAbstractEventDispatcher::TimerInfo &timer :
         QAbstractEventDispatcher::instance()->registeredTimers(&preview))
        ++intervals[timer.interval];
    QCOMPARE(intervals, (QMap<int, int>{{25, 1}, {1000, 1}}));
    preview.hide();
    xView.destroy(host);
}

QTEST_MAIN(tst_QtPreview)
#include "tst_qtpreview.moc"
