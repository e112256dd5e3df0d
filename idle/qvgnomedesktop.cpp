#include "qvgnomedesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QVariant>

namespace {

const QString sIdleService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString sIdlePath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString sScreenSaverService = QStringLiteral("org.gnome.ScreenSaver");
const QString sScreenSaverPath = QStringLiteral("/org/gnome/ScreenSaver");
// gnome-session's inhibitor flag for "do not go idle", which org.freedesktop.ScreenSaver's
// Inhibit sets.
constexpr uint iInhibitIdle = 8;

} // namespace

QvGnomeDesktop::QvGnomeDesktop()
    : serviceWatcher(sIdleService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration)
    , iIdleWatch(0)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(sIdleService, sIdlePath, sIdleService, QStringLiteral("WatchFired"), this, SLOT(watchFired(uint)));
    bus.connect(sScreenSaverService, sScreenSaverPath, sScreenSaverService, QStringLiteral("ActiveChanged"), this,
                SLOT(activeChanged(bool)));
    connect(&serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this]() { emit ended(); });
}

QString QvGnomeDesktop::name() const
{
    return QStringLiteral("GNOME");
}

QString QvGnomeDesktop::watch(qint64 iMilliseconds)
{
    QDBusMessage call = QDBusMessage::createMethodCall(sIdleService, sIdlePath, sIdleService,
                                                       QStringLiteral("AddIdleWatch"));
    call << QVariant::fromValue(quint64(iMilliseconds));
    QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call);
    if (!reply.isValid())
        return QStringLiteral("GNOME's idle monitor (%1) does not answer: %2").arg(sIdleService, reply.error().message());
    iIdleWatch = reply.value();
    return QString();
}

bool QvGnomeDesktop::inhibited() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.SessionManager"),
                                                       QStringLiteral("/org/gnome/SessionManager"),
                                                       QStringLiteral("org.gnome.SessionManager"),
                                                       QStringLiteral("IsInhibited"));
    call << iInhibitIdle;
    return yes(call);
}

bool QvGnomeDesktop::locked() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(sScreenSaverService, sScreenSaverPath, sScreenSaverService,
                                                       QStringLiteral("GetActive"));
    return yes(call);
}

double QvGnomeDesktop::blankMinutes(QString &sSetting) const
{
    sSetting = QStringLiteral("Settings > Power > Screen Blank, or org.gnome.desktop.session idle-delay");
    // GSettings has no D-Bus interface of its own; its command reads what the shell reads.
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"),
                    {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.session"), QStringLiteral("idle-delay")});
    double dSeconds = 300;
    if (gsettings.waitForFinished(5000) && gsettings.exitCode() == 0) {
        bool bNumber = false;
        const double dRead = QString::fromUtf8(gsettings.readAllStandardOutput()).split(QLatin1Char(' ')).last()
                                 .trimmed().toDouble(&bNumber);
        if (bNumber)
            dSeconds = dRead;
    }
    return dSeconds / 60;
}

void QvGnomeDesktop::watchFired(uint iWatch)
{
    if (iWatch == iIdleWatch && iIdleWatch != 0)
        emit idle();
}

void QvGnomeDesktop::activeChanged(bool bActive)
{
    emit lockChanged(bActive);
}
