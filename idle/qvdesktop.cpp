#include "qvdesktop.h"

#include "qvgnomedesktop.h"
#include "qvplasmadesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>

QvDesktop::Kind QvDesktop::kind(const QString &sCurrentDesktop)
{
    const QStringList lNames = sCurrentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (lNames.contains(QLatin1String("GNOME"), Qt::CaseInsensitive))
        return Kind::Gnome;
    if (lNames.contains(QLatin1String("KDE"), Qt::CaseInsensitive))
        return Kind::Plasma;
    return Kind::Other;
}

QvDesktop *QvDesktop::create(const QString &sCurrentDesktop)
{
    switch (kind(sCurrentDesktop)) {
    case Kind::Gnome:
        return new QvGnomeDesktop();
    case Kind::Plasma:
        return new QvPlasmaDesktop();
    case Kind::Other:
        break;
    }
    return nullptr;
}

bool QvDesktop::yes(const QDBusMessage &call)
{
    const QDBusReply<bool> reply = QDBusConnection::sessionBus().call(call);
    return reply.isValid() && reply.value();
}
