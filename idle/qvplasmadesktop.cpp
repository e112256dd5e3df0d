#include "qvplasmadesktop.h"

#include <KIdleTime>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>
#include <QVariant>

namespace {

const QString sScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString sScreenSaverPath = QStringLiteral("/ScreenSaver");
const QString sPolicyAgent = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
// PowerDevil's inhibition of screen changes, which org.freedesktop.ScreenSaver's Inhibit makes.
constexpr uint iChangeScreenSettings = 4;

// One value of a KDE configuration file (groups written "[AC][DPMSControl]"), or sDefault.
QString kdeSetting(const QString &sFile, const QString &sGroup, const QString &sKey, const QString &sDefault)
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + sFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sDefault;
    const QString sHeader = QLatin1Char('[') + sGroup + QLatin1Char(']');
    bool bInGroup = false;
    while (!file.atEnd()) {
        const QString sLine = QString::fromUtf8(file.readLine()).trimmed();
        if (sLine.startsWith(QLatin1Char('[')))
            bInGroup = sLine == sHeader;
        else if (bInGroup && sLine.section(QLatin1Char('='), 0, 0).trimmed() == sKey)
            return sLine.section(QLatin1Char('='), 1).trimmed();
    }
    return sDefault;
}

} // namespace

QvPlasmaDesktop::QvPlasmaDesktop()
    : serviceWatcher(sScreenSaverService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration)
    , iIdleTimeout(0)
{
    QDBusConnection::sessionBus().connect(sScreenSaverService, sScreenSaverPath, sScreenSaverService,
                                          QStringLiteral("ActiveChanged"), this, SLOT(activeChanged(bool)));
    connect(&serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this]() { emit ended(); });
}

QString QvPlasmaDesktop::name() const
{
    return QStringLiteral("KDE Plasma");
}

QString QvPlasmaDesktop::watch(qint64 iMilliseconds)
{
    // KIdleTime needs the window system of a GUI application, which only the watcher has.
    connect(KIdleTime::instance(), QOverload<int, int>::of(&KIdleTime::timeoutReached), this,
            [this](int iTimeout, int) {
                if (iTimeout == iIdleTimeout)
                    emit idle();
            });
    iIdleTimeout = KIdleTime::instance()->addIdleTimeout(int(qMin<qint64>(iMilliseconds, INT_MAX)));
    return QString();
}

bool QvPlasmaDesktop::inhibited() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(sPolicyAgent, QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent"),
                                                       sPolicyAgent, QStringLiteral("HasInhibition"));
    call << iChangeScreenSettings;
    return yes(call);
}

bool QvPlasmaDesktop::locked() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(sScreenSaverService, sScreenSaverPath, sScreenSaverService,
                                                       QStringLiteral("GetActive"));
    return yes(call);
}

double QvPlasmaDesktop::blankMinutes(QString &sSetting) const
{
    // Plasma's defaults: the screen locks after 5 minutes, and on mains power turns off after 10.
    double dLock = 0;
    if (kdeSetting(QStringLiteral("kscreenlockerrc"), QStringLiteral("Daemon"), QStringLiteral("Autolock"),
                   QStringLiteral("true")) == QLatin1String("true"))
        dLock = kdeSetting(QStringLiteral("kscreenlockerrc"), QStringLiteral("Daemon"), QStringLiteral("Timeout"),
                           QStringLiteral("5")).toDouble();
    const double dOff = kdeSetting(QStringLiteral("powermanagementprofilesrc"), QStringLiteral("AC][DPMSControl"),
                                   QStringLiteral("idleTime"), QStringLiteral("600")).toDouble() / 60;
    if (dLock > 0 && (dOff <= 0 || dLock <= dOff)) {
        sSetting = QStringLiteral("System Settings > Screen Locking, \"Lock screen automatically\"");
        return dLock;
    }
    sSetting = QStringLiteral("System Settings > Energy Saving, \"Screen Energy Saving\"");
    return dOff;
}

void QvPlasmaDesktop::activeChanged(bool bActive)
{
    emit lockChanged(bActive);
}
