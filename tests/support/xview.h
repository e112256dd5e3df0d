#ifndef XVIEW_H
#define XVIEW_H

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

// A window's pixels in the given rectangle, as the X server holds them (24-bit colour, four bytes a
// pixel); a null image when the server has none to give.
inline QImage grabWindow(xcb_connection_t *pConnection, xcb_window_t window, const QRect &rect)
{
    xcb_get_image_reply_t *pReply = xcb_get_image_reply(
        pConnection,
        xcb_get_image(pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        nullptr);
    if (!pReply)
        return QImage();
    QImage image(rect.size(), QImage::Format_RGB32);
    const int iLength = xcb_get_image_data_length(pReply);
    if (iLength >= int(image.sizeInBytes()))
        std::memcpy(image.bits(), xcb_get_image_data(pReply), size_t(image.sizeInBytes()));
    else
        image = QImage();
    std::free(pReply);
    return image;
}

// The test's own X connection, for what the host and any other client see of the windows: to
// the display the test runs on, or to the one named.
class XView
{
public:
    explicit XView(const QString &sDisplay = QString())
        : pConnection(xcb_connect(sDisplay.isEmpty() ? nullptr : sDisplay.toLocal8Bit().constData(), nullptr))
    {
    }
    ~XView() { xcb_disconnect(pConnection); }
    XView(const XView &) = delete;
    XView &operator=(const XView &) = delete;

    xcb_connection_t *connection() const { return pConnection; }
    xcb_screen_t *screen() const { return xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data; }

    bool exists(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t *pReply = xcb_get_window_attributes_reply(
            pConnection, xcb_get_window_attributes(pConnection, window), nullptr);
        const bool bExists = pReply != nullptr;
        std::free(pReply);
        return bExists;
    }

    bool viewable(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t *pReply = xcb_get_window_attributes_reply(
            pConnection, xcb_get_window_attributes(pConnection, window), nullptr);
        const bool bViewable = pReply && pReply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(pReply);
        return bViewable;
    }

    // Position within the parent and size; the border width through piBorder.
    QRect geometry(xcb_window_t window, int *piBorder = nullptr) const
    {
        xcb_get_geometry_reply_t *pReply =
            xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, window), nullptr);
        if (!pReply)
            return QRect();
        const QRect rect(pReply->x, pReply->y, pReply->width, pReply->height);
        if (piBorder)
            *piBorder = pReply->border_width;
        std::free(pReply);
        return rect;
    }

    // Whether the window holds one child, shown.
    bool showsChild(xcb_window_t window) const
    {
        const QVector<xcb_window_t> vChildren = children(window);
        return vChildren.size() == 1 && viewable(vChildren.first());
    }

    QVector<xcb_window_t> children(xcb_window_t window) const
    {
        QVector<xcb_window_t> vChildren;
        xcb_query_tree_reply_t *pTree =
            xcb_query_tree_reply(pConnection, xcb_query_tree(pConnection, window), nullptr);
        if (!pTree)
            return vChildren;
        const xcb_window_t *pIds = xcb_query_tree_children(pTree);
        for (int i = 0; i < xcb_query_tree_children_length(pTree); ++i)
            vChildren << pIds[i];
        std::free(pTree);
        return vChildren;
    }

    // The decorations a window manager is asked to draw, from the Motif hints; -1 if not asked.
    int decorations(xcb_window_t window) const
    {
        const xcb_atom_t hints = atom("_MOTIF_WM_HINTS");
        xcb_get_property_reply_t *pReply = xcb_get_property_reply(
            pConnection, xcb_get_property(pConnection, 0, window, hints, hints, 0, 5), nullptr);
        int iDecorations = -1;
        if (pReply && pReply->format == 32 && xcb_get_property_value_length(pReply) >= 12) {
            const uint32_t *pValues = static_cast<const uint32_t *>(xcb_get_property_value(pReply));
            const uint32_t kDecorationsFlag = 2;
            if (pValues[0] & kDecorationsFlag)
                iDecorations = int(pValues[2]);
        }
        std::free(pReply);
        return iDecorations;
    }

    // A black window of the size, mapped on the first screen; under the id given, which
    // xcb_generate_id() reserved beforehand, or a new one.
    xcb_window_t createWindow(const QSize &size, xcb_window_t window = 0)
    {
        if (!window)
            window = xcb_generate_id(pConnection);
        const uint32_t aValues[] = {screen()->black_pixel};
        xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, window, screen()->root, 300, 40,
                          uint16_t(size.width()), uint16_t(size.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen()->root_visual, XCB_CW_BACK_PIXEL,
                          aValues);
        xcb_map_window(pConnection, window);
        sync();
        return window;
    }

    void resize(xcb_window_t window, const QSize &size)
    {
        const uint32_t aValues[] = {uint32_t(size.width()), uint32_t(size.height())};
        xcb_configure_window(pConnection, window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, aValues);
        sync();
    }

    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(pConnection, window);
        sync();
    }

    // From now on, this connection hears of the windows made children of the parent, as
    // waitForReparent waits for.
    void watchChildren(xcb_window_t parent)
    {
        const uint32_t aMask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(pConnection, parent, XCB_CW_EVENT_MASK, aMask);
        sync();
    }

    // From now on, notes every top-level window that is made or mapped on the screen.
    void watchWindows()
    {
        const uint32_t aMask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(pConnection, screen()->root, XCB_CW_EVENT_MASK, aMask);
        sync();
        seen();
    }

    struct Seen
    {
        // Windows big enough to show something.
        QVector<xcb_window_t> vCreated;
        QVector<xcb_window_t> vMapped;
    };

    // The windows made and mapped since the last call.
    Seen seen()
    {
        sync();
        Seen seen;
        while (xcb_generic_event_t *pEvent = xcb_poll_for_event(pConnection)) {
            if ((pEvent->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                const auto *pCreate = reinterpret_cast<xcb_create_notify_event_t *>(pEvent);
                // The toolkit's own helper windows are a pixel or three wide.
                if (pCreate->width > 3 || pCreate->height > 3)
                    seen.vCreated << pCreate->window;
            }
            if ((pEvent->response_type & 0x7f) == XCB_MAP_NOTIFY)
                seen.vMapped << reinterpret_cast<xcb_map_notify_event_t *>(pEvent)->window;
            std::free(pEvent);
        }
        return seen;
    }

    // Waits until a window is made a child of the parent, whose substructure this connection
    // watches; false if none is within the time.
    bool waitForReparent(xcb_window_t parent, int iTimeout)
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

    // Returns once the server has handled every request sent so far.
    void sync() const
    {
        std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    }

    xcb_atom_t atom(const char *pName) const
    {
        xcb_intern_atom_reply_t *pReply = xcb_intern_atom_reply(
            pConnection, xcb_intern_atom(pConnection, 0, uint16_t(std::strlen(pName)), pName), nullptr);
        const xcb_atom_t result = pReply ? pReply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(pReply);
        return result;
    }

private:
    xcb_connection_t *pConnection;
};

#endif // XVIEW_H
