#include "qtpreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRect>

QtPreview::QtPreview(const QString &sHandle, QWidget *parent)
    : QtFlag(parent)
    , hParent(HostWindow::Handle(sHandle.toUInt(nullptr, 10)))
{
    setWindowFlags(Qt::FramelessWindowHint);
    HostWindow::setParent(winId(), hParent);
    const QRect rect = HostWindow::clientRect(hParent);
    move(0, 0);
    resize(rect.width(), rect.height());
}

QtPreview::~QtPreview() = default;

bool QtPreview::waitForHost() const
{
    // The host passes a window it already has; one that is missing for this long never comes.
    QElapsedTimer tWait;
    tWait.start();
    while (!HostWindow::isWindow(hParent)) {
        if (tWait.hasExpired(2000))
            return false;
        HostWindow::sleep(50);
    }
    return true;
}

void QtPreview::showEvent(QShowEvent *event)
{
    QtFlag::showEvent(event);
    // A host that is gone by now is noticed by the first timer event.
    waitForHost();
    startTimer(1000, Qt::CoarseTimer);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtFlag::timerEvent(event);
    if (!HostWindow::isWindow(hParent))
        QCoreApplication::quit();
}
