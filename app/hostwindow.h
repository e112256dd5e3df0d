#ifndef HOSTWINDOW_H
#define HOSTWINDOW_H

#include <QRect>
#include <QString>
#include <QtGlobal>
#include <qwindowdefs.h>

// The few calls the preview makes on the host's window; one implementation per platform.
namespace HostWindow {

using Handle = quintptr;

// The window named by a handle in decimal, as the host passes it; 0 for a text that cannot
// name one.
Handle fromText(const QString &sText);

// True while the window exists.
bool isWindow(Handle hWindow);
// Makes the native window a child of the host window.
void setParent(WId child, Handle hParent);
// The host window's client area, left and top 0; empty when there is no such window.
QRect clientRect(Handle hWindow);
// Pauses the calling thread.
void sleep(int iMilliseconds);
// Waits a little for the window to exist; false if it never does.
bool waitFor(Handle hWindow);

} // namespace HostWindow

#endif // HOSTWINDOW_H
