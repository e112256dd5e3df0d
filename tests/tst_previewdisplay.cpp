// A preview started with Qt's -display option: the host's window is on that X server, not on
// the one DISPLAY names, and the preview must look for it, embed in it and draw there.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "pixelcounts.h"
#include "programcopy.h"
#include "virtualdisplay.h"
#include "xview.h"

#include <xcb/xcb.h>

namespace {

// The lit pixels of a window, as the X server holds them.
int litPixels(const XView &view, xcb_window_t window, const QSize &size)
{
    const QImage image = grabWindow(view.connection(), window, QRect(QPoint(0, 0), size));
    return image.isNull() ? -1 : PixelCounts::lit(image);
}

} // namespace

class tst_PreviewDisplay : public QObject
{
    Q_OBJECT

private slots:
    void embedsOnDisplayGiven();
};

void tst_PreviewDisplay::embedsOnDisplayGiven()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString sProgram = copyProgram(directory.path());
    QVERIFY(!sProgram.isEmpty());

    VirtualDisplay display;
    QVERIFY(display.start());
    const QSize size(320, 240);
    const xcb_window_t host = display.view().createWindow(size);
    QCOMPARE(litPixels(display.view(), host, size), 0);
    // What shows up on the display that DISPLAY names.
    XView here;
    QVERIFY(!xcb_connection_has_error(here.connection()));
    here.watchWindows();

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(!qgetenv("DISPLAY").isEmpty() && display.name() != qgetenv("DISPLAY"));
    process.start(sProgram, {"-display", display.name(), "/p", QString::number(host)});
    QVERIFY(process.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(display.view().showsChild(host), 10000);
    QCOMPARE(display.view().geometry(display.view().children(host).first()), QRect(QPoint(0, 0), size));
    QTRY_VERIFY_WITH_TIMEOUT(litPixels(display.view(), host, size) > size.width() * size.height() / 5, 20000);
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(here.seen().vMapped.isEmpty());

    // Gone with its host, as ever.
    display.view().destroy(host);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_PreviewDisplay)
#include "tst_previewdisplay.moc"
