#ifndef QTPREVIEW_H
#define QTPREVIEW_H

#include "hostwindow.h"
#include "qtflag.h"

// The preview window: a flag view inside a window that the host owns.
class QtPreview : public QtFlag
{
    Q_OBJECT

public:
    explicit QtPreview(const QString &sHandle, QWidget *parent = nullptr);
    ~QtPreview() override;

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    HostWindow::Handle hParent;
};

#endif // QTPREVIEW_H
