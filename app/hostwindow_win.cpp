// The host window is a Win32 window, named by its handle.
#include "hostwindow.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

HWND toHwnd(quintptr hWindow)
{
    return reinterpret_cast<HWND>(hWindow);
}

} // namespace

namespace HostWindow {

bool isWindow(Handle hWindow)
{
    return IsWindow(toHwnd(hWindow)) != FALSE;
}

void setParent(WId child, Handle hParent)
{
    SetParent(toHwnd(child), toHwnd(hParent));
}

QRect clientRect(Handle hWindow)
{
    RECT rect = {0, 0, 0, 0};
    if (!GetClientRect(toHwnd(hWindow), &rect))
        return QRect();
    return QRect(0, 0, int(rect.right), int(rect.bottom));
}

void sleep(int iMilliseconds)
{
    Sleep(DWORD(iMilliseconds));
}

} // namespace HostWindow
