/* Pointer input for the Wayland test, through the compositor's virtual pointer:
 *   waylandpointer click     presses and releases the left button
 *   waylandpointer move N    moves the pointer N times, a few pixels each, 50 ms apart
 * Ends with 0 once the compositor has taken every request, 1 if it offers no virtual pointer. */
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define BUTTON_LEFT 0x110

static struct zwlr_virtual_pointer_manager_v1 *pManager;
static struct wl_seat *pSeat;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pManager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !pSeat)
        pSeat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void globalRemove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {global, globalRemove};

static uint32_t now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(int argc, char **argv)
{
    if (argc < 2 || (strcmp(argv[1], "click") != 0 && (strcmp(argv[1], "move") != 0 || argc < 3))) {
        fprintf(stderr, "usage: waylandpointer click | move N\n");
        return 2;
    }
    struct wl_display *pDisplay = wl_display_connect(NULL);
    if (!pDisplay) {
        fprintf(stderr, "waylandpointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry *pRegistry = wl_display_get_registry(pDisplay);
    wl_registry_add_listener(pRegistry, &registryListener, NULL);
    wl_display_roundtrip(pDisplay);
    if (!pManager) {
        fprintf(stderr, "waylandpointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1 *pPointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pManager, pSeat);
    /* The pointer is new to the seat: its clients take it up before it moves or clicks. */
    wl_display_roundtrip(pDisplay);
    usleep(500000);
    if (strcmp(argv[1], "click") == 0) {
        zwlr_virtual_pointer_v1_button(pPointer, now(), BUTTON_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pPointer);
        wl_display_roundtrip(pDisplay);
        usleep(50000);
        zwlr_virtual_pointer_v1_button(pPointer, now(), BUTTON_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pPointer);
    } else {
        const int iMoves = atoi(argv[2]);
        for (int i = 0; i < iMoves; ++i) {
            zwlr_virtual_pointer_v1_motion(pPointer, now(), wl_fixed_from_int(7), wl_fixed_from_int(5));
            zwlr_virtual_pointer_v1_frame(pPointer);
            wl_display_roundtrip(pDisplay);
            usleep(50000);
        }
    }
    wl_display_roundtrip(pDisplay);
    zwlr_virtual_pointer_v1_destroy(pPointer);
    wl_display_roundtrip(pDisplay);
    wl_display_disconnect(pDisplay);
    return 0;
}
