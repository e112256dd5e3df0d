#ifndef QVGNOMEDESKTOP_H
#define QVGNOMEDESKTOP_H

#include "qvdesktop.h"

#include <QDBusServiceWatcher>

// GNOME, on Wayland and on X11: the compositor's idle monitor, gnome-session's inhibitors and
// the shell's screen shield, all on the session bus.
class QvGnomeDesktop : public QvDesktop
{
    Q_OBJECT

public:
    QvGnomeDesktop();

    QString name() const override;
    QString watch(qint64 iMilliseconds) override;
    bool inhibited() const override;
    bool locked() const override;
    double blankMinutes(QString &sSetting) const override;

private slots:
    void watchFired(uint iWatch);
    void activeChanged(bool bActive);

private:
    QDBusServiceWatcher serviceWatcher;
    uint iIdleWatch;
};

#endif // QVGNOMEDESKTOP_H
