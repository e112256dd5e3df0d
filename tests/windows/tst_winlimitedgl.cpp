// Vexilo.scr where Windows offers its own OpenGL 1.1 alone (a virtual machine with the basic
// display adapter, a Remote Desktop session): under Wine, Mesa limited to that (a version of 1.1
// and only the extensions of 1998), beside the same runs with Mesa whole. No mode crashes: the
// screensaver is black and ends on a key, the dialog says why there is no flag and ends on
// Escape, the preview ends with its host.
// Wine hands a program it starts the Linux environment of the one that starts it, whatever the
// Windows environment says: the Mesa a run sees is the one this test runs with, so ctest runs
// the rows of each kind in a run of their own, and each row first checks the OpenGL at hand.
#include "pixelcounts.h"
#include "vexiloprocess.h"
#include "win32desktop.h"
#include "win32host.h"

#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtTest>

using namespace PixelCounts;
using namespace Win32Desktop;

namespace {

bool isBlack(QRgb rgb)
{
    return qGray(rgb) < 8;
}

// The OpenGL version a plain context gets here, as the driver names it.
QString glVersion()
{
    QOpenGLContext context;
    if (!context.create())
        return QString();
    QOffscreenSurface surface;
    surface.create();
    if (!context.makeCurrent(&surface))
        return QString();
    const QString sVersion =
        QString::fromLatin1(reinterpret_cast<const char *>(context.functions()->glGetString(GL_VERSION)));
    context.doneCurrent();
    return sVersion;
}

// Fails the row when the OpenGL at hand is not the kind it is for.
bool hasGL(bool bLimited)
{
    const QString sVersion = glVersion();
    if (sVersion.startsWith(QStringLiteral("1.1")) == bLimited)
        return true;
    qWarning("OpenGL here: %s", qPrintable(sVersion));
    return false;
}

} // namespace

class tst_WinLimitedGL : public QObject
{
    Q_OBJECT

private slots:
    void screensaver_data();
    void screensaver();
    void settings_data();
    void settings();
    void preview_data();
    void preview();

private:
    void addRows();
    void checkEnded(VexiloProcess &vexilo);
};

void tst_WinLimitedGL::addRows()
{
    QTest::addColumn<bool>("bLimited");

    QTest::newRow("OpenGL 1.1") << true;
    QTest::newRow("full OpenGL") << false;
}

// Every run ends by itself with exit code 0, its settings written as always.
void tst_WinLimitedGL::checkEnded(VexiloProcess &vexilo)
{
    QTRY_VERIFY_WITH_TIMEOUT(!vexilo.isRunning(), 30000);
    QCOMPARE(vexilo.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(vexilo.process().exitCode(), 0);
    QVERIFY(QFile::exists(vexilo.settingsFile()));
}

void tst_WinLimitedGL::screensaver_data()
{
    addRows();
}

void tst_WinLimitedGL::screensaver()
{
    QFETCH(bool, bLimited);

    QVERIFY(hasGL(bLimited));
    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    vexilo.start({"/s"});
    const HWND hSaver = vexilo.waitForScreensaver();
    QVERIFY(hSaver);
    QCOMPARE(windowRect(hSaver), screenRect());
    const QRect rect = screenRect();
    if (bLimited) {
        QTRY_COMPARE_WITH_TIMEOUT(count(grabScreen(rect), isBlack), rect.width() * rect.height(), 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(lit(grabScreen(rect)) > rect.width() * rect.height() / 20, 60000);
    }
    QVERIFY(vexilo.isRunning());

    sendKey(VK_SPACE);
    checkEnded(vexilo);
}

void tst_WinLimitedGL::settings_data()
{
    addRows();
}

void tst_WinLimitedGL::settings()
{
    QFETCH(bool, bLimited);

    QVERIFY(hasGL(bLimited));
    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    vexilo.start({"/c"});
    QTRY_COMPARE_WITH_TIMEOUT(vexilo.windows().size(), 1, 60000);
    const HWND hDialog = vexilo.windows().first();
    QTRY_VERIFY_WITH_TIMEOUT(GetForegroundWindow() == hDialog, 30000);
    QImage picture;
    // Drawn: the dialog's light ground covers most of it.
    const auto drawn = [&]() {
        picture = grabScreen(windowRect(hDialog));
        return count(picture, [](QRgb rgb) { return qGray(rgb) > 200; }) > picture.width() * picture.height() / 4;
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

    sendKey(VK_ESCAPE);
    checkEnded(vexilo);
}

void tst_WinLimitedGL::preview_data()
{
    addRows();
}

void tst_WinLimitedGL::preview()
{
    QFETCH(bool, bLimited);

    QVERIFY(hasGL(bLimited));
    VexiloProcess vexilo;
    QVERIFY(vexilo.isValid());
    Win32Host host(Win32Host::TopLevel, QSize(152, 112));
    QVERIFY(host.handle());
    vexilo.start({"/p", host.handleText()});
    QTRY_COMPARE_WITH_TIMEOUT(vexilo.windows(host.handle()).size(), 1, 60000);
    // Its picture is not looked at: Wine shows no drawing of a child window whose parent
    // belongs to another process.
    QVERIFY(vexilo.isRunning());

    host.destroy();
    checkEnded(vexilo);
}

QTEST_MAIN(tst_WinLimitedGL)
#include "tst_winlimitedgl.moc"
