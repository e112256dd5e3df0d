/*
 * Feeds key, button and motion events into the X server through XTEST and reads the pointer's
 * image through XFIXES. Every event goes out through fake(), which waits for the server. Presses
 * stay noted in vKeys and vButtons until their release, so that releaseAll(), which the destructor
 * also runs, can let go of what is still down. isValid() tells whether both extensions answered.
 */
#ifndef XINPUT_H
#define XINPUT_H

#include <QImage>
#include <QPoint>
#include <QVector>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

// Keysyms of the keys the tests press.
const xcb_keysym_t kKeyA = 0x61;
const xcb_keysym_t kKeyS = 0x73;
const xcb_keysym_t kKeyEscape = 0xff1b;
const xcb_keysym_t kKeyShift = 0xffe1;
const xcb_keysym_t kKeyControl = 0xffe3;
const xcb_keysym_t kKeyAlt = 0xffe9;

// Keyboard and mouse of the X server, and the pointer's image, through a connection of its own.
class XInput
{
public:
    XInput() : pConnection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(pConnection))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
        const xcb_query_extension_reply_t *pTest = xcb_get_extension_data(pConnection, &xcb_test_id);
        // XFIXES wants its version negotiated before other requests. This reply has to be freed
        // here, while pTest belongs to the connection.
        xcb_xfixes_query_version_reply_t *pFixes = xcb_xfixes_query_version_reply(
            pConnection, xcb_xfixes_query_version(pConnection, 4, 0), nullptr);
        bValid = pTest && pTest->present && pFixes;
        std::free(pFixes);
    }
    ~XInput()
    {
        // The server would keep faked keys and buttons down after the connection is gone.
        releaseAll();
        xcb_disconnect(pConnection);
    }

    bool isValid() const { return bValid; }

    void key(xcb_keysym_t keysym, bool bPress)
    {
        const xcb_keycode_t code = keycode(keysym);
        fake(bPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
        if (bPress)
            vKeys << code;
        else
            vKeys.removeAll(code);
    }

    void button(int iButton, bool bPress)
    {
        fake(bPress ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(iButton));
        if (bPress)
            vButtons << uint8_t(iButton);
        else
            vButtons.removeAll(uint8_t(iButton));
    }

    void moveTo(const QPoint &point) { fake(XCB_MOTION_NOTIFY, 0, point); }

    void releaseAll()
    {
        // The last key pressed goes first: Control, then A, are released as A, then Control.
        while (!vKeys.isEmpty())
            fake(XCB_KEY_RELEASE, vKeys.takeLast());
        while (!vButtons.isEmpty())
            fake(XCB_BUTTON_RELEASE, vButtons.takeLast());
    }

    // What the pointer looks like where it is now.
    QImage pointerImage() const
    {
        xcb_xfixes_get_cursor_image_reply_t *pReply = xcb_xfixes_get_cursor_image_reply(
            pConnection, xcb_xfixes_get_cursor_image(pConnection), nullptr);
        if (!pReply)
            return QImage();
        // QImage only wraps the reply's memory, so copy() must take the pixels before the reply is
        // freed.
        const QImage image = QImage(reinterpret_cast<const uchar *>(xcb_xfixes_get_cursor_image_cursor_image(pReply)),
                                    pReply->width, pReply->height, QImage::Format_ARGB32_Premultiplied)
                                 .copy();
        std::free(pReply);
        return image;
    }

private:
    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        const xcb_setup_t *pSetup = xcb_get_setup(pConnection);
        // Both ends count: keycodes 8 to 255 make 248, which fits the request's one-byte count.
        const int iCount = pSetup->max_keycode - pSetup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *pReply = xcb_get_keyboard_mapping_reply(
            pConnection, xcb_get_keyboard_mapping(pConnection, pSetup->min_keycode, uint8_t(iCount)), nullptr);
        xcb_keycode_t code = 0;
        if (pReply) {
            const xcb_keysym_t *pKeysyms = xcb_get_keyboard_mapping_keysyms(pReply);
            // The table holds keysyms_per_keycode entries for each key, and only the first, the
            // unshifted one, is compared. With 7 entries and a lowest code of 8, i = 30 reads
            // entry 210 and gives code 38. No match leaves 0.
            for (int i = 0; i < iCount && !code; ++i)
                if (pKeysyms[i * pReply->keysyms_per_keycode] == keysym)
                    code = xcb_keycode_t(pSetup->min_keycode + i);
        }
        std::free(pReply);
        return code;
    }

    // Sends one input event and returns once the server has handled it.
    void fake(uint8_t type, uint8_t detail, const QPoint &point = QPoint())
    {
        xcb_test_fake_input(pConnection, type, detail, XCB_CURRENT_TIME, root, int16_t(point.x()), int16_t(point.y()), 0);
        // The server takes a connection's requests in order, so this reply shows that the event
        // sent before it is done.
        std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    }

    xcb_connection_t *pConnection;
    xcb_window_t root = 0;
    bool bValid = false;
    QVector<xcb_keycode_t> vKeys;
    QVector<uint8_t> vButtons;
};

#endif // XINPUT_H
