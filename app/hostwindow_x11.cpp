// Placeholder: replaced by the X11 implementation.
#include "hostwindow.h"

#include <QThread>

namespace HostWindow {
bool isWindow(Handle) { return false; }
void setParent(WId, Handle) {}
QRect clientRect(Handle) { return QRect(); }
void sleep(int iMilliseconds) { QThread::msleep(static_cast<unsigned long>(iMilliseconds)); }
} // namespace HostWindow
