#include "qtpreview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <QWindow>

QtPreview::QtPreview(const QString &sHandle, QWidget *parent)
    : QtFlag(parent)
    , hParent(HostWindow::fromText(sHandle))
    , bEmbedded(false)
{
    setWindowFlags(Qt::FramelessWindowHint);
    // The native window exists from here on; it joins the host once the host is there.
    winId();
    // Exposes reach the native window, updates the widget itself.
    windowHandle()->installEventFilter(this);
    installEventFilter(this);
}

QtPreview::~QtPreview() = default;

bool QtPreview::waitForHost()
{
    if (!HostWindow::waitFor(hParent))
        return false;
    // The size taken here stays, whatever the host does later.
    if (!bEmbedded) {
        bEmbedded = true;
        HostWindow::setParent(winId(), hParent);
        const QRect rect = HostWindow::clientRect(hParent);
        move(0, 0);
        resize(rect.width(), rect.height());
    }
    return true;
}

void QtPreview::showEvent(QShowEvent *event)
{
    QtFlag::showEvent(event);
    // A host found once and gone by now is not waited for again: the first timer event
    // notices it, and ends the preview.
    if (!bEmbedded)
        waitForHost();
    tHostCheck.start(1000, Qt::CoarseTimer, this);
}

bool QtPreview::eventFilter(QObject *watched, QEvent *event)
{
    // A host that goes takes our window along, and drawing into a window that is gone is
    // unsafe with some drivers (they read its size from the server and get nothing). So
    // nothing is drawn once the host is gone, even for an expose queued before it went.
    if ((event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest) &&
        !HostWindow::isWindow(hParent)) {
        setUpdatesEnabled(false);
        QCoreApplication::quit();
        return true;
    }
    return QtFlag::eventFilter(watched, event);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtFlag::timerEvent(event);
    if (!HostWindow::isWindow(hParent))
        QCoreApplication::quit();
}
