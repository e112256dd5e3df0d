#include "closebox.h"

#include "xview.h"

#include <QWidget>

bool clickCloseBox(QWidget *pWindow)
{
    XView view;
    if (xcb_connection_has_error(view.connection()))
        return false;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(pWindow->winId());
    event.type = view.atom("WM_PROTOCOLS");
    event.data.data32[0] = view.atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(view.connection(), 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    view.sync();
    return true;
}
