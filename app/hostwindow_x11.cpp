// The host window is an X window, named by its id, on the X server Qt draws on.
#include "hostwindow.h"

#include <QThread>
#include <QX11Info>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection()
{
    // Qt's own connection, so that the host is looked for where Qt draws, which -display may
    // have chosen; null without one (another platform plugin), so that every call fails quietly.
    xcb_connection_t *pConnection = QX11Info::connection();
    return pConnection && !xcb_connection_has_error(pConnection) ? pConnection : nullptr;
}

// X window ids are 32 bits wide; anything wider names no window.
bool toWindow(HostWindow::Handle hWindow, xcb_window_t &window)
{
    window = xcb_window_t(hWindow);
    return window != XCB_WINDOW_NONE && HostWindow::Handle(window) == hWindow;
}

} // namespace

namespace HostWindow {

bool isWindow(Handle hWindow)
{
    xcb_connection_t *pConnection = connection();
    xcb_window_t window;
    if (!pConnection || !toWindow(hWindow, window))
        return false;
    xcb_generic_error_t *pError = nullptr;
    xcb_get_window_attributes_reply_t *pReply = xcb_get_window_attributes_reply(
        pConnection, xcb_get_window_attributes(pConnection, window), &pError);
    const bool bExists = pReply != nullptr;
    std::free(pError);
    std::free(pReply);
    return bExists;
}

void setParent(WId child, Handle hParent)
{
    xcb_connection_t *pConnection = connection();
    xcb_window_t parent;
    if (!pConnection || !toWindow(hParent, parent))
        return;
    // Checked, so that a host gone meanwhile costs an error reply here rather than an error
    // report from Qt's event reader.
    std::free(xcb_request_check(pConnection,
                                xcb_reparent_window_checked(pConnection, xcb_window_t(child), parent, 0, 0)));
}

QRect clientRect(Handle hWindow)
{
    xcb_connection_t *pConnection = connection();
    xcb_window_t window;
    if (!pConnection || !toWindow(hWindow, window))
        return QRect();
    xcb_generic_error_t *pError = nullptr;
    xcb_get_geometry_reply_t *pReply =
        xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, window), &pError);
    std::free(pError);
    if (!pReply)
        return QRect();
    const QRect rect(0, 0, pReply->width, pReply->height);
    std::free(pReply);
    return rect;
}

void sleep(int iMilliseconds)
{
    QThread::msleep(static_cast<unsigned long>(iMilliseconds));
}

} // namespace HostWindow
