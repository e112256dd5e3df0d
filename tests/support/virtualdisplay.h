/*
 * Runs an Xvfb server for a test, connects to it and plays the user's part on its windows. start()
 * has to succeed before windows are listed or sent events, since that goes through the connection
 * it makes. topLevels() yields Window records, which pressButton() and requestClose() take back as
 * their targets.
 */
#ifndef VIRTUALDISPLAY_H
#define VIRTUALDISPLAY_H

#include "xview.h"

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QScopedPointer>
#include <QString>
#include <QVector>

#include <xcb/xcb.h>

// A top-level window on one of the screens.
struct Window
{
    xcb_window_t id = 0;
    // Index into screens(), not an X id; pressButton() finds the root window with it, so it needs
    // a filled record, not the initial -1.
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
        // The connection closes first, while its server is still running.
        pView.reset();
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
    }

    bool start()
    {
        // With -displayfd 1 the server picks a free display number itself and prints it on its
        // standard output once it is ready.
        xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24",
                            "-screen", "1", "1024x768x24"});
        if (!xvfb.waitForStarted(10000))
            return false;
        QByteArray number;
        // The number may come in pieces, so reading goes on until the newline: 99 and a newline
        // become ":99". Each wait has ten seconds of its own.
        while (!number.contains('\n') && xvfb.waitForReadyRead(10000))
            number += xvfb.readAllStandardOutput();
        sName = ":" + QString::fromLatin1(number.trimmed());
        pView.reset(new XView(sName));
        return !xcb_connection_has_error(pView->connection());
    }

    QString name() const { return sName; }
    // The test's connection to this display; windows it makes go on the first screen.
    XView &view() const { return *pView; }

    QVector<xcb_screen_t *> screens() const
    {
        QVector<xcb_screen_t *> list;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(pView->connection())); it.rem; xcb_screen_next(&it))
            list << it.data;
        return list;
    }

    // The mapped children of a window on the given screen, with their geometry.
    QVector<Window> children(xcb_window_t parent, int screen) const
    {
        QVector<Window> list;
        for (const xcb_window_t id : pView->children(parent)) {
            if (pView->viewable(id))
                list << Window{id, screen, pView->geometry(id)};
        }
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
        // Propagation is off, so the event reaches only clients that selected button presses on
        // this very window.
        xcb_send_event(pView->connection(), 0, window.id, XCB_EVENT_MASK_BUTTON_PRESS,
                       reinterpret_cast<const char *>(&event));
        pView->sync();
    }

    void requestClose(const Window &window)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window.id;
        event.type = pView->atom("WM_PROTOCOLS");
        event.data.data32[0] = pView->atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty mask the event goes to the client that created the window, and closing is
        // left to it. sync() then waits for the server, not for that client.
        xcb_send_event(pView->connection(), 0, window.id, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        pView->sync();
    }

private:
    QProcess xvfb;
    QString sName;
    QScopedPointer<XView> pView;
};

#endif // VIRTUALDISPLAY_H
