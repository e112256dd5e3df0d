// The host window is an X window, named by its id; these calls use a connection of their own.
#include "hostwindow.h"

#include <QThread>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection()
{
    // Opened once and kept until the process ends; null when the display cannot be reached,
    // so that every call fails quietly.
    static xcb_connection_t *const pConnection = xcb_connect(nullptr, nullptr);
    return xcb_connection_has_error(pConnection) ? nullptr : pConnection;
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
    // Waiting for the reparent to be done keeps it ahead of everything the toolkit's own
    // connection sends afterwards, such as moving and mapping the child.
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
