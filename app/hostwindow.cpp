// What the host-window layer does alike on every platform.
#include "hostwindow.h"

#include <QElapsedTimer>

namespace HostWindow {

Handle fromText(const QString &sText)
{
    // X window ids are 32 bits wide, and so are Win32 window handles, 64-bit Windows included
    // (handles are shared with 32-bit processes); a wider number names no window.
    bool bNumber = false;
    const uint uHandle = sText.toUInt(&bNumber, 10);
    return bNumber ? Handle(uHandle) : Handle(0);
}

bool waitFor(Handle hWindow)
{
    // The host passes a window it already has; one that is missing for this long never comes.
    QElapsedTimer tWait;
    tWait.start();
    while (!isWindow(hWindow)) {
        if (hWindow == 0 || tWait.hasExpired(2000))
            return false;
        sleep(50);
    }
    return true;
}

} // namespace HostWindow
