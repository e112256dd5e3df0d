#ifndef CLOSEBOX_H
#define CLOSEBOX_H

class QWidget;

// A click on the title bar's close box of a top-level window, as it reaches the window from the
// window system; false, with nothing sent, when the window offers no close box to click. On X11
// it is what a window manager sends (WM_DELETE_WINDOW); on Windows the window's own system menu
// must have Close enabled, and the click's WM_SYSCOMMAND goes through its window procedure. One
// implementation per platform.
bool clickCloseBox(QWidget *pWindow);

#endif // CLOSEBOX_H
