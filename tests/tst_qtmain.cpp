// The screensaver window with real input: key presses, buttons and pointer moves go through the
// X server's test extension, exactly as a keyboard and a mouse would send them.
#include "filebytes.h"
#include "pixelcounts.h"
#include "programcopy.h"
#include "xinput.h"

#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "qtmain.h"
#include "settingswrites.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// What a window received, seen before the window itself handles it.
class EventLog : public QObject
{
public:
    // Installs itself as an event filter, so declare the log after the widget it watches: it is
    // then destroyed first, and Qt drops the filter with it.
    explicit EventLog(QWidget *pWidget) { pWidget->installEventFilter(this); }

    int iMoves = 0;
    int iPresses = 0;
    int iWheels = 0;
    int iKeys = 0;
    // Repeats are counted in iKeys too: a key held for three repeats gives iKeys 4 and iRepeats 3.
    int iRepeats = 0;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::MouseMove:
            ++iMoves;
            break;
        case QEvent::MouseButtonPress:
            ++iPresses;
            break;
        case QEvent::Wheel:
            ++iWheels;
            break;
        case QEvent::KeyPress:
            ++iKeys;
            if (static_cast<QKeyEvent *>(pEvent)->isAutoRepeat())
                ++iRepeats;
            break;
        default:
            break;
        }
        // The base class returns false, which lets the event go on to the window. Returning true
        // would swallow it, and the window would neither quit nor copy.
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// Runs a test's steps inside an event loop, as the screensaver's windows run inside the
// application's. QCoreApplication::quit() ends every running loop, so running() tells whether a
// window has quit.
class QuitProbe
{
public:
    // The steps are queued first and start once loop.exec() is running. A failed QVERIFY inside
    // them returns from the lambda alone, so loop.exit() still follows and the code after run()
    // still executes.
    template <typename Steps>
    void run(Steps fSteps)
    {
        clearQuit();
        QTimer::singleShot(0, &loop, [&] {
            fSteps();
            loop.exit();
        });
        loop.exec();
        // Clears a quit made by the steps, so that it cannot cut short the event loops of later
        // waits or of the next test.
        clearQuit();
    }

    // Meant to be called from within the steps: true until something quits, false from then on,
    // even though exec() has not returned yet.
    bool running() const { return loop.isRunning(); }

private:
    // After quit(), every loop but the application's own ends at once until that one has run.
    static void clearQuit()
    {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(); });
        QCoreApplication::exec();
    }

    QEventLoop loop;
};

// True if every pixel is fully transparent. A null image gives false, so that a missing picture
// does not pass for a blank pointer.
bool isBlank(const QImage &image)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// The screen split into iParts columns; the column iPart.
QRect column(int iPart, int iParts)
{
    const QRect screen = screenRect();
    // Integer division: a screen 1000 wide in 3 parts gives columns 333 wide at 0, 333 and 666,
    // and the last pixel column belongs to none.
    const int iWidth = screen.width() / iParts;
    return QRect(screen.x() + iPart * iWidth, screen.y(), iWidth, screen.height());
}

bool showOn(QtMain &window, const QRect &geometry)
{
    window.setGeometry(geometry);
    if (geometry == screenRect())
        window.showFullScreen();
    else
        window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// The X server sends keys to the window with the focus, so the key tests must call this first.
// Buttons and moves go to the window under the pointer and do without it.
bool activate(QtMain &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase() once before them and
// cleanup() after each test and each data row. A slot ending in _data supplies the rows for the
// test it is named after.
class tst_QtMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void twelfthMoveQuits();
    void eachWindowCountsItsOwnMoves();
    void anyButtonQuits_data();
    void anyButtonQuits();
    void wheelDoesNotQuit();
    void keys_data();
    void keys();
    void heldSCopiesOnEveryRepeat();
    void pointerIsBlank();
    void screensaverProcess();

private:
    // Moves the pointer inside the window until it has received iMoves move events, one at a time.
    void moveWithin(const QRect &area, EventLog &log, int iMoves);

    XInput input;
    // Kept across tests because the pointer stays where the previous test left it.
    QPoint lastPoint;
};

void tst_QtMain::initTestCase()
{
    QVERIFY(input.isValid());
    // Otherwise Qt could quit by itself when a test's last window closes, which a QuitProbe could
    // not tell from a quit by the window under test.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void tst_QtMain::cleanup()
{
    // Also runs after a failure. Keys and buttons are held in the X server, not in the window, so
    // one left down, as in anyButtonQuits(), would still be down in the next test.
    input.releaseAll();
}

// iMoves is the total the log must reach, not a number to add: 11 and then 12 sends one more move.
// The area must be more than 40 pixels wide and high, or the remainders break down; points stay at
// least 20 pixels inside its edges.
void tst_QtMain::moveWithin(const QRect &area, EventLog &log, int iMoves)
{
    for (int i = 0; log.iMoves < iMoves && i < 4 * iMoves; ++i) {
        // Never the same spot twice in a row, or the server reports no move.
        QPoint point = area.topLeft() + QPoint(20 + (i * 37) % (area.width() - 40), 20 + (i * 53) % (area.height() - 40));
        // Since i starts at 0 in each call, the first offset is (20, 20), then (57, 73). A call
        // that sent one move, followed by a call for an area with the same corner, would repeat
        // (20, 20); it becomes (21, 21) instead.
        if (point == lastPoint)
            point += QPoint(1, 1);
        lastPoint = point;
        const int iBefore = log.iMoves;
        input.moveTo(point);
        // Waits for each move before sending the next, because Qt may merge queued moves into one
        // event and the count would fall short.
        QTRY_VERIFY(log.iMoves > iBefore);
    }
    QCOMPARE(log.iMoves, iMoves);
}

void tst_QtMain::twelfthMoveQuits()
{
    QtMain window;
    EventLog log(&window);
    QVERIFY(showOn(window, screenRect()));
    QuitProbe probe;
    probe.run([&] {
        moveWithin(window.geometry(), log, 11);
        // A failed check in moveWithin() returns from that function only, so the caller has to ask
        // before going on.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(probe.running());
        moveWithin(window.geometry(), log, 12);
        if (QTest::currentTestFailed())
            return;
        // The log counts the twelfth move before the window handles it, but the wait in
        // moveWithin() looks again only after the event has been delivered, so the window has had
        // its turn by now.
        QVERIFY(!probe.running());
    });
}

void tst_QtMain::eachWindowCountsItsOwnMoves()
{
    QtMain left;
    QtMain right;
    EventLog leftLog(&left);
    EventLog rightLog(&right);
    QVERIFY(showOn(left, column(0, 2)));
    QVERIFY(showOn(right, column(1, 2)));
    QuitProbe probe;
    probe.run([&] {
        moveWithin(left.geometry(), leftLog, 11);
        // That makes 22 moves in all. A counter shared by both windows would reach 12 on the first
        // move in the right one.
        moveWithin(right.geometry(), rightLog, 11);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(probe.running());
        moveWithin(left.geometry(), leftLog, 12);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!probe.running());
    });
}

void tst_QtMain::anyButtonQuits_data()
{
    QTest::addColumn<int>("iButton");

    // X button numbers. 4 to 7 are missing because X uses them for the wheel, and Qt reports those
    // as wheel events.
    QTest::newRow("left") << 1;
    QTest::newRow("middle") << 2;
    QTest::newRow("right") << 3;
    QTest::newRow("back") << 8;
}

void tst_QtMain::anyButtonQuits()
{
    QFETCH(int, iButton);
    QtMain window;
    EventLog log(&window);
    QVERIFY(showOn(window, screenRect()));
    QuitProbe probe;
    probe.run([&] {
        // No release is sent, so the press alone has to quit.
        input.button(iButton, true);
        QTRY_COMPARE(log.iPresses, 1);
        QVERIFY(!probe.running());
    });
}

void tst_QtMain::wheelDoesNotQuit()
{
    QtMain window;
    EventLog log(&window);
    QVERIFY(showOn(window, screenRect()));
    QuitProbe probe;
    probe.run([&] {
        // More notches than the moves that would quit, both ways.
        for (int i = 0; i < 30; ++i) {
            // One notch is a press and a release: button 4 scrolls up for even i, button 5 down
            // for odd i, 15 times each.
            input.button(i % 2 ? 5 : 4, true);
            input.button(i % 2 ? 5 : 4, false);
        }
        QTRY_COMPARE(log.iWheels, 30);
        QVERIFY(probe.running());
    });
    QCOMPARE(log.iPresses, 0);
}

void tst_QtMain::keys_data()
{
    QTest::addColumn<uint>("held");
    QTest::addColumn<uint>("pressed");
    // Also tells whether the screensaver keeps running: a key that does not copy has to quit.
    QTest::addColumn<bool>("bCopies");

    // A modifier held since before the screensaver started adds to the S without a press of its own.
    QTest::newRow("S") << 0u << uint(kKeyS) << true;
    QTest::newRow("Shift+S") << uint(kKeyShift) << uint(kKeyS) << true;
    QTest::newRow("Ctrl+S") << uint(kKeyControl) << uint(kKeyS) << true;
    QTest::newRow("Alt+S") << uint(kKeyAlt) << uint(kKeyS) << true;
    QTest::newRow("Shift") << 0u << uint(kKeyShift) << false;
    QTest::newRow("Ctrl") << 0u << uint(kKeyControl) << false;
    QTest::newRow("Escape") << 0u << uint(kKeyEscape) << false;
    QTest::newRow("A") << 0u << uint(kKeyA) << false;
}

void tst_QtMain::keys()
{
    QFETCH(uint, held);
    QFETCH(uint, pressed);
    QFETCH(bool, bCopies);
    // Pressed before the window exists, so the window gets no key press for it and iKeys counts
    // the second key alone.
    if (held)
        input.key(held, true);
    QtMain window;
    EventLog log(&window);
    QVERIFY(showOn(window, screenRect()));
    QVERIFY(activate(window));
    QClipboard *pClipboard = QGuiApplication::clipboard();
    // Set before the spy exists, so this change is not counted. It also replaces the image an
    // earlier row copied, which could otherwise pass for a new one.
    pClipboard->setText(QStringLiteral("before"));
    QSignalSpy copies(pClipboard, &QClipboard::dataChanged);

    QuitProbe probe;
    probe.run([&] {
        input.key(pressed, true);
        QTRY_COMPARE(log.iKeys, 1);
        QCOMPARE(probe.running(), bCopies);
    });
    input.releaseAll();
    if (!bCopies) {
        QCOMPARE(copies.count(), 0);
        return;
    }
    QCOMPARE(copies.count(), 1);
    const QImage image = pClipboard->image();
    // The copy is in device pixels: a window of 800 x 600 at a ratio of 2 gives 1600 x 1200.
    QCOMPARE(image.size(), window.size() * window.devicePixelRatioF());
    QVERIFY(!image.hasAlphaChannel());
    QVERIFY(PixelCounts::lit(image) > 0);
}

void tst_QtMain::heldSCopiesOnEveryRepeat()
{
    QtMain window;
    EventLog log(&window);
    QVERIFY(showOn(window, screenRect()));
    QVERIFY(activate(window));
    QSignalSpy copies(QGuiApplication::clipboard(), &QClipboard::dataChanged);

    QuitProbe probe;
    probe.run([&] {
        input.key(kKeyS, true);
        QTRY_VERIFY_WITH_TIMEOUT(log.iRepeats >= 3, 20000);
        input.key(kKeyS, false);
        QVERIFY(probe.running());
    });
    // iKeys holds the first press and its repeats, so three repeats mean four copies.
    QCOMPARE(copies.count(), log.iKeys);
}

void tst_QtMain::pointerIsBlank()
{
    QtMain first;
    QtMain second;
    QVERIFY(showOn(first, column(0, 3)));
    QVERIFY(showOn(second, column(1, 3)));
    QuitProbe probe;
    probe.run([&] {
        // The third column has no window. Seeing a pointer there first, and again between the two
        // windows, shows that each window blanks it by itself.
        input.moveTo(column(2, 3).center());
        QTRY_VERIFY(!isBlank(input.pointerImage()));
        input.moveTo(first.geometry().center());
        QTRY_VERIFY(isBlank(input.pointerImage()));
        input.moveTo(column(2, 3).center());
        QTRY_VERIFY(!isBlank(input.pointerImage()));
        input.moveTo(second.geometry().center());
        QTRY_VERIFY(isBlank(input.pointerImage()));
    });
}

void tst_QtMain::screensaverProcess()
{
    // A copy of the program in a folder of its own, so that its settings file is private.
    QTemporaryDir dir;
    const QString sProgram = copyProgram(dir.path());
    QVERIFY(!sProgram.isEmpty());
    const QString sIniFile = dir.filePath(QStringLiteral("Vexilo.ini"));
    QVERIFY(store(sIniFile, "[General]\r\nContourTolerance=37\r\n"));
    // Created after the settings file is stored, so that the writes counted are those of the
    // program.
    SettingsWrites writes(dir.path());
    QVERIFY(writes.isValid());

    QClipboard *pClipboard = QGuiApplication::clipboard();
    pClipboard->setText(QStringLiteral("before"));
    QSignalSpy copies(pClipboard, &QClipboard::dataChanged);
    // Moved before the program starts; no later move is sent that could count towards quitting.
    input.moveTo(screenRect().center());

    QProcess screensaver;
    screensaver.setProcessChannelMode(QProcess::ForwardedChannels);
    screensaver.start(sProgram, {QStringLiteral("/s")});
    QVERIFY(screensaver.waitForStarted(10000));
    // Once the picture shows, the window takes input.
    QTRY_VERIFY_WITH_TIMEOUT(PixelCounts::lit(QGuiApplication::primaryScreen()->grabWindow(0).toImage().scaled(128, 96)) > 0,
                             60000);

    // Each S copies; a second copy shows that the first did not end the program.
    input.key(kKeyS, true);
    input.key(kKeyS, false);
    QTRY_COMPARE_WITH_TIMEOUT(copies.count(), 1, 10000);
    // Under X the clipboard's owner hands out the contents on request, so the image is fetched
    // while the screensaver still runs.
    const QImage image = pClipboard->image();
    QCOMPARE(image.size(), screenRect().size() * QGuiApplication::primaryScreen()->devicePixelRatio());
    QVERIFY(!image.hasAlphaChannel());
    input.key(kKeyS, true);
    input.key(kKeyS, false);
    QTRY_COMPARE_WITH_TIMEOUT(copies.count(), 2, 10000);
    QCOMPARE(screensaver.state(), QProcess::Running);

    input.key(kKeyEscape, true);
    input.key(kKeyEscape, false);
    QVERIFY(screensaver.waitForFinished(30000));
    QCOMPARE(screensaver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(screensaver.exitCode(), 0);

    // One write of the settings file per window, one window per screen.
    QCOMPARE(writes.count(), QGuiApplication::screens().size());
    // The value stored at the start has survived the program's own writes.
    QCOMPARE(QSettings(sIniFile, QSettings::IniFormat).value("ContourTolerance").toInt(), 37);
}

// Supplies main(), which creates the application object that the windows, the clipboard and
// QuitProbe need. The moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_QtMain)
#include "tst_qtmain.moc"
