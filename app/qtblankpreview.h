#ifndef QTBLANKPREVIEW_H
#define QTBLANKPREVIEW_H

#include "hostwindow.h"

#include <QBasicTimer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class QTimerEvent;
class QtFlag;

// The preview where the OpenGL at hand cannot draw the flag: black inside the host's window,
// and ended when that window goes.
class QtBlankPreview : public QWidget
{
    Q_OBJECT

public:
    explicit QtBlankPreview(const QString &sHandle, QWidget *parent = nullptr);
    ~QtBlankPreview() override;

    // Waits a little for the host window to exist and, once it does, fills its client area
    // as its child; false if it never does.
    bool waitForHost();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    HostWindow::Handle hParent;
    QBasicTimer tHostCheck;
    // A view that is never shown, so that the settings are read and written as the flag's
    // preview does.
    QScopedPointer<QtFlag> pSettings;
};

#endif // QTBLANKPREVIEW_H
