// A preview started with Qt's -display option: the host's window is on that X server, not on
// the one DISPLAY names, and the preview must look for it, embed in it and draw there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "virtualdisplay.h"
#include "xview.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The lit pixels of a window, as the X server holds them.
int litPixels(const XView &view, xcb_window_t window, const QSize &size)
{
    xcb_connection_t *pConnection = view.connection();
    xcb_get_image_reply_t *pImage = xcb_get_image_reply(
        pConnection,
        xcb_get_image(pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(size.width()),
                      uint16_t(size.height()), ~0u),
        nullptr);
    if (!pImage)
        return -1;
    const uint8_t *pData = xcb_get_image_data(pImage);
    const int iLength = xcb_get_image_data_length(pImage);
    int iLit = 0;
    for (int i = 0; i + 3 < iLength; i += 4)
        iLit += qGray(pData[i + 2], pData[i + 1], pData[i]) > 24 ? 1 : 0;
    std::free(pImage);
    return iLit;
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
    const QString sProgram = directory.filePath("Vexilo.scr");
    QVERIFY(QFile::copy(VEXILO_EXECUTABLE, sProgram));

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
