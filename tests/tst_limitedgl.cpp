// The program where the OpenGL at hand is too old for the flag, as in a virtual machine or a
// remote session that offers OpenGL 1.1 alone: Mesa limited to that (a version of 1.1 and only
// the extensions of 1998) in the program's environment, beside the same runs with Mesa whole.
// Each mode still runs and ends as always: the screensaver black, the preview black inside its
// host, and the dialog with a few words where the flag would be.
#include "filebytes.h"
#include "pixelcounts.h"
#include "programcopy.h"
#include "settingswrites.h"
#include "xinput.h"
#include "xview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace PixelCounts;

namespace {

const QByteArray kNoFlag = "cannot draw the flag";
const QRgb kDesktopGrey = qRgb(0x80, 0x80, 0x80);

// A pixel of the black that stands where no flag can be drawn.
bool isBlack(QRgb rgb)
{
    return qGray(rgb) < 8;
}

// What the program wrote to its error output, passed on to the test's own, so that the test's
// log holds it (a sanitizer's report among it).
QByteArray passOnErrors(QProcess &process)
{
    const QByteArray errors = process.readAllStandardError();
    std::fwrite(errors.constData(), 1, size_t(errors.size()), stderr);
    std::fflush(stderr);
    return errors;
}

} // namespace

class tst_LimitedGL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screensaver_data();
    void screensaver();
    void settings_data();
    void settings();
    void preview_data();
    void preview();

private:
    void addRows();
    void start(QProcess &process, const QStringList &lArguments, bool bLimited);
    QImage screen() const;
    xcb_window_t createDesktop(const QRect &rect);
    xcb_window_t focus() const;
    void checkEnded(QProcess &process, bool bLimited);

    QTemporaryDir dir;
    QString sProgram;
    QString sIniFile;
    XView view;
    XInput input;
};

void tst_LimitedGL::initTestCase()
{
    QVERIFY(dir.isValid());
    sProgram = copyProgram(dir.path());
    QVERIFY(!sProgram.isEmpty());
    sIniFile = dir.filePath(QStringLiteral("Vexilo.ini"));
    QVERIFY(input.isValid());
}

void tst_LimitedGL::addRows()
{
    QTest::addColumn<bool>("bLimited");

    QTest::newRow("OpenGL 1.1") << true;
    QTest::newRow("full OpenGL") << false;
}

void tst_LimitedGL::start(QProcess &process, const QStringList &lArguments, bool bLimited)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (bLimited) {
        environment.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("1.1"));
        environment.insert(QStringLiteral("MESA_EXTENSION_MAX_YEAR"), QStringLiteral("1998"));
    }
    process.setProcessEnvironment(environment);
    process.start(sProgram, lArguments);
}

QImage tst_LimitedGL::screen() const
{
    const QRect rect = QGuiApplication::primaryScreen()->geometry();
    return grabWindow(view.connection(), view.screen()->root, QRect(QPoint(0, 0), rect.size()));
}

xcb_window_t tst_LimitedGL::createDesktop(const QRect &rect)
{
    const xcb_window_t window = view.createWindow(rect.size());
    const uint32_t aPosition[] = {uint32_t(rect.x()), uint32_t(rect.y())};
    xcb_configure_window(view.connection(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, aPosition);
    const uint32_t aGrey[] = {kDesktopGrey & 0xffffff};
    xcb_change_window_attributes(view.connection(), window, XCB_CW_BACK_PIXEL, aGrey);
    xcb_clear_area(view.connection(), 0, window, 0, 0, 0, 0);
    view.sync();
    return window;
}

xcb_window_t tst_LimitedGL::focus() const
{
    xcb_get_input_focus_reply_t *pReply =
        xcb_get_input_focus_reply(view.connection(), xcb_get_input_focus(view.connection()), nullptr);
    const xcb_window_t window = pReply ? pReply->focus : 0;
    std::free(pReply);
    return window;
}

// Every run ends by itself with exit code 0, with one line on why there is no flag exactly
// where there is none.
void tst_LimitedGL::checkEnded(QProcess &process, bool bLimited)
{
    QVERIFY(process.waitForFinished(30000));
    const QByteArray errors = passOnErrors(process);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(errors.count(kNoFlag), bLimited ? 1 : 0);
}

void tst_LimitedGL::screensaver_data()
{
    addRows();
}

void tst_LimitedGL::screensaver()
{
    QFETCH(bool, bLimited);

    QVERIFY(store(sIniFile, "[General]\r\nContourTolerance=37\r\n"));
    SettingsWrites writes(dir.path());
    QVERIFY(writes.isValid());
    QClipboard *pClipboard = QGuiApplication::clipboard();
    pClipboard->setText(QStringLiteral("before"));
    QTRY_COMPARE(pClipboard->text(), QStringLiteral("before"));

    // A grey desktop, so that black is the screensaver's own.
    const QRect rect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size());
    const xcb_window_t desktop = createDesktop(rect);
    const auto isDesktop = [](QRgb rgb) { return rgb == kDesktopGrey; };
    QTRY_COMPARE_WITH_TIMEOUT(count(screen(), isDesktop), rect.width() * rect.height(), 10000);
    const QVector<xcb_window_t> vBefore = view.children(view.screen()->root);

    QProcess process;
    start(process, {QStringLiteral("/s")}, bLimited);
    QVERIFY(process.waitForStarted(10000));
    // The screensaver's window covers the screen and has the keyboard.
    const auto saverWindow = [&]() {
        for (const xcb_window_t window : view.children(view.screen()->root)) {
            if (!vBefore.contains(window) && view.viewable(window) && view.geometry(window) == rect)
                return window;
        }
        return xcb_window_t(0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(saverWindow() && focus() == saverWindow(), 60000);
    if (bLimited)
        QTRY_COMPARE_WITH_TIMEOUT(count(screen(), isBlack), rect.width() * rect.height(), 30000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(lit(screen()) > rect.width() * rect.height() / 20, 60000);

    // S copies the picture and goes on, as always; the screen stays as it was.
    input.key(kKeyS, true);
    input.key(kKeyS, false);
    QImage copied;
    QTRY_VERIFY_WITH_TIMEOUT(!(copied = pClipboard->image()).isNull(), 10000);
    QCOMPARE(copied.size(), QGuiApplication::primaryScreen()->geometry().size());
    QCOMPARE(process.state(), QProcess::Running);
    if (bLimited) {
        QCOMPARE(count(copied, isBlack), copied.width() * copied.height());
        QCOMPARE(count(screen(), isBlack), screen().width() * screen().height());
    } else {
        QVERIFY(lit(copied) > copied.width() * copied.height() / 20);
    }

    input.key(kKeyEscape, true);
    input.key(kKeyEscape, false);
    checkEnded(process, bLimited);
    if (QTest::currentTestFailed())
        return;
    // The desktop comes back.
    QTRY_COMPARE_WITH_TIMEOUT(count(screen(), isDesktop), rect.width() * rect.height(), 10000);
    view.destroy(desktop);

    // The settings are read and written as always: once per screen.
    QCOMPARE(writes.count(), QGuiApplication::screens().size());
    QCOMPARE(QSettings(sIniFile, QSettings::IniFormat).value("ContourTolerance").toInt(), 37);
}

void tst_LimitedGL::settings_data()
{
    addRows();
}

void tst_LimitedGL::settings()
{
    QFETCH(bool, bLimited);

    QVERIFY(store(sIniFile, "[General]\r\nContourTolerance=37\r\n"));
    const QVector<xcb_window_t> vBefore = view.children(view.screen()->root);
    QProcess process;
    start(process, {QStringLiteral("/c")}, bLimited);
    QVERIFY(process.waitForStarted(10000));

    // The dialog, once drawn: its ground is the style's light grey.
    xcb_window_t dialog = 0;
    QImage picture;
    const auto drawn = [&]() {
        for (const xcb_window_t window : view.children(view.screen()->root)) {
            if (!vBefore.contains(window) && view.viewable(window))
                dialog = window;
        }
        if (!dialog)
            return false;
        picture = grabWindow(view.connection(), dialog, QRect(QPoint(0, 0), view.geometry(dialog).size()));
        return !picture.isNull() && count(picture, [](QRgb rgb) { return qGray(rgb) > 200; }) > picture.width() * picture.height() / 4;
    };
    QTRY_VERIFY_WITH_TIMEOUT(drawn(), 60000);
    if (bLimited) {
        // Words where the flag would be: dark pixels, but no black area the size of a view.
        QTRY_VERIFY_WITH_TIMEOUT(drawn() && count(picture, isBlack) > 100, 10000);
        QVERIFY2(count(picture, isBlack) < 10000, qPrintable(QString::number(count(picture, isBlack))));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(drawn() && hueSectors(picture) >= 3, 60000);
    }
    // For a person to look at: the test's folder in the build.
    picture.save(QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral("settings-%1.png").arg(bLimited ? "limited" : "full")));

    // The keyboard to the dialog, as a window manager gives it to a new window.
    xcb_set_input_focus(view.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, dialog, XCB_CURRENT_TIME);
    view.sync();
    QTRY_COMPARE_WITH_TIMEOUT(focus(), dialog, 10000);
    input.key(kKeyEscape, true);
    input.key(kKeyEscape, false);
    checkEnded(process, bLimited);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QSettings(sIniFile, QSettings::IniFormat).value("ContourTolerance").toInt(), 37);
}

void tst_LimitedGL::preview_data()
{
    addRows();
}

void tst_LimitedGL::preview()
{
    QFETCH(bool, bLimited);

    // A host window of the Windows preview's size, grey, so that black is the preview's own.
    const xcb_window_t host = createDesktop(QRect(300, 40, 152, 112));
    QProcess process;
    start(process, {QStringLiteral("/p"), QString::number(host)}, bLimited);
    QVERIFY(process.waitForStarted(10000));

    const auto inside = [&]() {
        return grabWindow(view.connection(), host, QRect(0, 0, 152, 112));
    };
    QTRY_VERIFY_WITH_TIMEOUT(view.showsChild(host), 30000);
    if (bLimited)
        QTRY_COMPARE_WITH_TIMEOUT(count(inside(), isBlack), 152 * 112, 30000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(lit(inside()) > 152 * 112 / 10, 30000);

    view.destroy(host);
    checkEnded(process, bLimited);
}

QTEST_MAIN(tst_LimitedGL)
#include "tst_limitedgl.moc"
