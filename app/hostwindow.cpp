// What the host-window layer does alike on every platform.
#include "hostwindow.h"

namespace HostWindow {

Handle fromText(const QString &sText)
{
    // X window ids are 32 bits wide, and so are Win32 window handles, 64-bit Windows included
    // (handles are shared with 32-bit processes); a wider number names no window.
    bool bNumber = false;
    const uint uHandle = sText.toUInt(&bNumber, 10);
    return bNumber ? Handle(uHandle) : Handle(0);
}

} // namespace HostWindow
