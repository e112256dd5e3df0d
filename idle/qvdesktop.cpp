#include "qvdesktop.h"

#include "qvgnomedesktop.h"
#include "qvplasmadesktop.h"

#include <QStringList>

QvDesktop *QvDesktop::create(const QString &sCurrentDesktop)
{
    const QStringList lNames = sCurrentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (lNames.contains(QLatin1String("GNOME"), Qt::CaseInsensitive))
        return new QvGnomeDesktop();
    if (lNames.contains(QLatin1String("KDE"), Qt::CaseInsensitive))
        return new QvPlasmaDesktop();
    return nullptr;
}
