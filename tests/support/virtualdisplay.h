#ifndef VIRTUALDISPLAY_H
#define VIRTUALDISPLAY_H

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// A top-level window on one of the screens.
struct Window
{
    xcb_window_t id = 0;
    int screen = -1;
    QRect geometry;
};

// A virtual X server of the test's own with two screens of different sizes, and what a host
// or a user does with the windows on it.
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay()
    {
        if (pConnection)
            xcb_disconnect(pConnection);
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
    }

    bool start()
    {
        xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24",
                            "-screen", "1", "1024x768x24"});
        if (!xvfb.waitForStarted(10000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && xvfb.waitForReadyRead(10000))
            number += xvfb.readAllStandardOutput();
        sName = ":" + QString::fromLatin1(number.trimmed());
        pConnection = xcb_connect(qPrintable(sName), nullptr);
        return pConnection && !xcb_connection_has_error(pConnection);
    }

    QString name() const { return sName; }
    xcb_connection_t *connection() const { return pConnection; }

    QVector<xcb_screen_t *> screens() const
    {
        QVector<xcb_screen_t *> list;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(pConnection)); it.rem; xcb_screen_next(&it))
            list << it.data;
        return list;
    }

    // The mapped children of a window, with their geometry.
    QVector<Window> children(xcb_window_t parent, int screen) const
    {
        QVector<Window> list;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(pConnection, xcb_query_tree(pConnection, parent), nullptr);
        if (!tree)
            return list;
        const xcb_window_t *ids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                pConnection, xcb_get_window_attributes(pConnection, ids[i]), nullptr);
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, ids[i]), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                list << Window{ids[i], screen, QRect(geometry->x, geometry->y, geometry->width, geometry->height)};
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
        return list;
    }

    QVector<Window> topLevels() const
    {
        QVector<Window> list;
        const QVector<xcb_screen_t *> all = screens();
        for (int i = 0; i < all.size(); ++i)
            list += children(all.at(i)->root, i);
        return list;
    }

    xcb_window_t createHost(const QSize &size)
    {
        xcb_screen_t *screen = screens().first();
        const xcb_window_t id = xcb_generate_id(pConnection);
        const uint32_t values[] = {screen->black_pixel};
        xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, id, screen->root, 10, 10, size.width(),
                          size.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL, values);
        xcb_map_window(pConnection, id);
        xcb_flush(pConnection);
        return id;
    }

    void destroy(xcb_window_t id)
    {
        xcb_destroy_window(pConnection, id);
        xcb_flush(pConnection);
    }

    void pressButton(const Window &window)
    {
        xcb_button_press_event_t event = {};
        event.response_type = XCB_BUTTON_PRESS;
        event.detail = 1;
        event.root = screens().at(window.screen)->root;
        event.event = window.id;
        event.event_x = 10;
        event.event_y = 10;
        event.same_screen = 1;
        xcb_send_event(pConnection, 0, window.id, XCB_EVENT_MASK_BUTTON_PRESS, reinterpret_cast<const char *>(&event));
        xcb_flush(pConnection);
    }

    void requestClose(const Window &window)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window.id;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(pConnection, 0, window.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(pConnection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(pConnection, xcb_intern_atom(pConnection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    QProcess xvfb;
    QString sName;
    xcb_connection_t *pConnection = nullptr;
};

#endif // VIRTUALDISPLAY_H
