#include "qtblankpreview.h"

#include "qtflag.h"

#include <QCoreApplication>
#include <QPalette>
#include <QRect>
#include <QTimerEvent>

QtBlankPreview::QtBlankPreview(const QString &sHandle, QWidget *parent)
    : QWidget(parent)
    , hParent(HostWindow::fromText(sHandle))
    , pSettings(new QtFlag())
{
    setWindowFlags(Qt::FramelessWindowHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
}

QtBlankPreview::~QtBlankPreview() = default;

bool QtBlankPreview::waitForHost()
{
    if (!HostWindow::waitFor(hParent))
        return false;
    HostWindow::setParent(winId(), hParent);
    const QRect rect = HostWindow::clientRect(hParent);
    move(0, 0);
    resize(rect.width(), rect.height());
    // As often as the flag's preview looks, so that both end as soon after their host.
    tHostCheck.start(25, this);
    return true;
}

void QtBlankPreview::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != tHostCheck.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (!HostWindow::isWindow(hParent))
        QCoreApplication::quit();
}
