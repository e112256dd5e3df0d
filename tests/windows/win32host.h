#ifndef WIN32HOST_H
#define WIN32HOST_H

#include <QRect>
#include <QSize>
#include <QString>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// A window that hosts a preview as Windows' screensaver settings do: a plain Win32 window of
// this process, or a child window inside one.
class Win32Host
{
public:
    enum Kind { TopLevel, Child };

    Win32Host(Kind kind, const QSize &clientSize);
    ~Win32Host();

    // The window the preview goes into.
    HWND handle() const;
    // The handle as the host writes it on the command line.
    QString handleText() const;
    // The client area, in screen coordinates.
    QRect clientOnScreen() const;
    void destroy();

private:
    HWND hFrame;
    HWND hHost;
};

#endif // WIN32HOST_H
