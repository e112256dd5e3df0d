#include "grouptitle.h"

#include <QCoreApplication>

QString groupTitle(const QString &sApplicationName)
{
    return QLatin1Char(' ') + sApplicationName.section(QLatin1Char('.'), 0, 0) + QLatin1Char(' ');
}

QString groupTitle()
{
    // Windows drops the suffix from the default application name; other
    // platforms keep it, so the title cuts it off itself.
    return groupTitle(QCoreApplication::applicationName());
}
