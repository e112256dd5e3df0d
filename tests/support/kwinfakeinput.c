/* Input for the KDE test through KWin's fake input protocol, one command a line on standard input,
 * answered "ok" on standard output once KWin has taken it:
 *   key CODE    presses and releases the key of Linux input code CODE
 *   click       presses and releases the left button
 *   move N      moves the pointer N times, a few pixels each, 50 ms apart
 * One client for the whole test: KWin gives the seat a pointer while a fake input client is
 * connected, as a mouse that stays plugged in, and takes it away when the client goes.
 * Ends with 0 at the end of its input, 1 if KWin offers no fake input. */
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define BUTTON_LEFT 0x110

static struct org_kde_kwin_fake_input *pFakeInput;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        pFakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void globalRemove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {global, globalRemove};

int main(void)
{
    struct wl_display *pDisplay = wl_display_connect(NULL);
    if (!pDisplay) {
        fprintf(stderr, "kwinfakeinput: no Wayland display\n");
        return 1;
    }
    struct wl_registry *pRegistry = wl_display_get_registry(pDisplay);
    wl_registry_add_listener(pRegistry, &registryListener, NULL);
    wl_display_roundtrip(pDisplay);
    if (!pFakeInput) {
        fprintf(stderr, "kwinfakeinput: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(pFakeInput, "kwinfakeinput", "input for a test");
    wl_display_roundtrip(pDisplay);
    printf("ok\n");
    fflush(stdout);

    char aLine[64];
    while (fgets(aLine, sizeof aLine, stdin)) {
        unsigned int iValue = 0;
        if (sscanf(aLine, "key %u", &iValue) == 1) {
            org_kde_kwin_fake_input_keyboard_key(pFakeInput, iValue, WL_KEYBOARD_KEY_STATE_PRESSED);
            wl_display_roundtrip(pDisplay);
            org_kde_kwin_fake_input_keyboard_key(pFakeInput, iValue, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (strcmp(aLine, "click\n") == 0) {
            org_kde_kwin_fake_input_button(pFakeInput, BUTTON_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(pDisplay);
            org_kde_kwin_fake_input_button(pFakeInput, BUTTON_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (sscanf(aLine, "move %u", &iValue) == 1) {
            for (unsigned int i = 0; i < iValue; ++i) {
                org_kde_kwin_fake_input_pointer_motion(pFakeInput, wl_fixed_from_int(7), wl_fixed_from_int(5));
                wl_display_roundtrip(pDisplay);
                usleep(50000);
            }
        } else {
            printf("unknown command: %s", aLine);
            fflush(stdout);
            continue;
        }
        if (wl_display_roundtrip(pDisplay) < 0) {
            fprintf(stderr, "kwinfakeinput: the connection to KWin broke\n");
            return 1;
        }
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(pDisplay);
    return 0;
}
