#include "closebox.h"

#include <QWidget>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Wine's default window procedure closes on SC_CLOSE without looking at the menu, and another
// process cannot read this one's menus under Wine: the menu is read here, in the window's own
// process, as the frame does before it sends the command.
bool clickCloseBox(QWidget *pWindow)
{
    const HWND hWindow = reinterpret_cast<HWND>(pWindow->winId());
    if (!(GetWindowLongW(hWindow, GWL_STYLE) & WS_SYSMENU))
        return false;
    const HMENU hMenu = GetSystemMenu(hWindow, FALSE);
    const UINT iState = hMenu ? GetMenuState(hMenu, SC_CLOSE, MF_BYCOMMAND) : UINT(-1);
    if (iState == UINT(-1) || (iState & (MF_GRAYED | MF_DISABLED)))
        return false;
    SendMessageW(hWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}
