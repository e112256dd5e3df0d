#include "qtpreview.h"

#include <QCoreApplication>

QtPreview::QtPreview(const QString &sHandle, QWidget *parent)
    : QtFlag(parent)
    , hParent(HostWindow::Handle(sHandle.toUInt(nullptr, 10)))
{
    setWindowFlags(Qt::FramelessWindowHint);
    HostWindow::setParent(winId(), hParent);
    const QRect rect = HostWindow::clientRect(hParent);
    move(0, 0);
    resize(rect.right() + 1, rect.bottom() + 1);
}

QtPreview::~QtPreview() = default;

void QtPreview::showEvent(QShowEvent *event)
{
    QtFlag::showEvent(event);
    while (!HostWindow::isWindow(hParent))
        HostWindow::sleep(50);
    startTimer(1000, Qt::CoarseTimer);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtFlag::timerEvent(event);
    if (!HostWindow::isWindow(hParent))
        QCoreApplication::quit();
}
