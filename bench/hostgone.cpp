// A preview host whose window goes the moment the preview's window is inside it, before the
// preview's first frame: prints how soon, after that, the preview process ends, and its exit code.
//   hostgone PROGRAM
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

// Waits until a window becomes a child of the parent, whose substructure the connection watches.
bool waitForReparent(xcb_connection_t *pConnection, xcb_window_t parent, int iTimeout)
{
    QElapsedTimer tWait;
    tWait.start();
    pollfd descriptor = {xcb_get_file_descriptor(pConnection), POLLIN, 0};
    while (!tWait.hasExpired(iTimeout)) {
        while (xcb_generic_event_t *pEvent = xcb_poll_for_event(pConnection)) {
            const bool bFound = (pEvent->response_type & 0x7f) == XCB_REPARENT_NOTIFY
                                && reinterpret_cast<xcb_reparent_notify_event_t *>(pEvent)->parent == parent;
            std::free(pEvent);
            if (bFound)
                return true;
        }
        poll(&descriptor, 1, int(qMax<qint64>(1, iTimeout - tWait.elapsed())));
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList lArguments = QCoreApplication::arguments();
    xcb_connection_t *pConnection = xcb_connect(nullptr, nullptr);
    if (lArguments.size() < 2 || xcb_connection_has_error(pConnection)) {
        std::fprintf(stderr, "usage: hostgone PROGRAM, with a display\n");
        return 2;
    }
    xcb_screen_t *pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data;
    const xcb_window_t host = xcb_generate_id(pConnection);
    const uint32_t aValues[] = {pScreen->black_pixel, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, host, pScreen->root, 40, 40, 152, 112, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      aValues);
    xcb_map_window(pConnection, host);
    xcb_flush(pConnection);

    QProcess preview;
    preview.setProcessChannelMode(QProcess::ForwardedChannels);
    preview.start(lArguments.at(1), {QStringLiteral("/p"), QString::number(host)});
    if (!preview.waitForStarted(10000) || !waitForReparent(pConnection, host, 30000)) {
        std::fprintf(stderr, "hostgone: the preview never went into its host\n");
        return 1;
    }
    xcb_destroy_window(pConnection, host);
    std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    QElapsedTimer tGone;
    tGone.start();
    if (!preview.waitForFinished(30000)) {
        std::fprintf(stderr, "hostgone: the preview did not end\n");
        return 1;
    }
    std::printf("%lld %d\n", tGone.elapsed(), preview.exitCode());
    xcb_disconnect(pConnection);
    return 0;
}
