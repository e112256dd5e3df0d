#ifndef QTPREVIEW_H
#define QTPREVIEW_H

#include "hostwindow.h"
#include "qtflag.h"

#include <QBasicTimer>
#include <QString>

class QEvent;
class QObject;
class QShowEvent;
class QTimerEvent;

// The preview window: a flag view inside a window that the host owns.
class QtPreview : public QtFlag
{
    Q_OBJECT

public:
    explicit QtPreview(const QString &sHandle, QWidget *parent = nullptr);
    ~QtPreview() override;

    // Waits a little for the host window to exist and, once it does, fills its client area
    // as its child; false if it never does.
    bool waitForHost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    HostWindow::Handle hParent;
    bool bEmbedded;
    // The check of the host window, one for the preview's whole life.
    QBasicTimer tHostCheck;
};

#endif // QTPREVIEW_H
