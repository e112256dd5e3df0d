#ifndef QVPLASMADESKTOP_H
#define QVPLASMADESKTOP_H

#include "qvdesktop.h"

#include <QDBusServiceWatcher>

// KDE Plasma, on Wayland and on X11: KIdleTime, the library with which Plasma's own screen
// locker and power management count idle time, PowerDevil's inhibitions and the screen locker's
// org.freedesktop.ScreenSaver.
class QvPlasmaDesktop : public QvDesktop
{
    Q_OBJECT

public:
    QvPlasmaDesktop();

    QString name() const override;
    QString watch(qint64 iMilliseconds) override;
    bool inhibited() const override;
    bool locked() const override;
    double blankMinutes(QString &sSetting) const override;

private slots:
    void activeChanged(bool bActive);

private:
    QDBusServiceWatcher serviceWatcher;
    int iIdleTimeout;
};

#endif // QVPLASMADESKTOP_H
