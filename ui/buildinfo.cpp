#include "buildinfo.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMap>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

QDate buildDate()
{
    return buildDate(QStringLiteral(__DATE__));
}

QDate buildDate(const QString &sCompileDate)
{
    const QMap<QString, int> mMonths {
        { QStringLiteral("Jan"), 1 }, { QStringLiteral("Feb"), 2 }, { QStringLiteral("Mar"), 3 },
        { QStringLiteral("Apr"), 4 }, { QStringLiteral("May"), 5 }, { QStringLiteral("Jun"), 6 },
        { QStringLiteral("Jul"), 7 }, { QStringLiteral("Aug"), 8 }, { QStringLiteral("Sep"), 9 },
        { QStringLiteral("Oct"), 10 }, { QStringLiteral("Nov"), 11 }, { QStringLiteral("Dec"), 12 },
    };
    // A one-digit day is padded with a space, which leaves an empty part.
    QStringList lParts = sCompileDate.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    lParts.removeAll(QStringLiteral(" "));
    lParts.removeAll(QString());
    const int iDay = lParts.value(1).toInt(nullptr, 10);
    const int iMonth = mMonths.value(lParts.value(0), 0);
    const int iYear = lParts.value(2).toInt(nullptr, 10);
    return QDate(iYear, iMonth, iDay);
}

QString buildLine(const QDate &build, const QDate &today)
{
    if (!build.isValid())
        return QCoreApplication::translate("QtSettings", "Build date unknown");
    const qint64 iAge = today.toJulianDay() - build.toJulianDay();
    const QString sDate = QLocale::system().toString(build, QStringLiteral("dddd, d MMMM yyyy"));
    if (iAge == 0)
        return QCoreApplication::translate("QtSettings", "Built today, %1").arg(sDate);
    if (iAge == 1)
        return QCoreApplication::translate("QtSettings", "Built yesterday, %1").arg(sDate);
    return QCoreApplication::translate("QtSettings", "Built on %1, %2 days ago").arg(sDate, QString::number(iAge));
}

QString platformLine()
{
    // Both at once, so that a "%2" in the product name stays text.
    return QCoreApplication::translate("QtSettings", "Running on %1 using %2 threads")
        .arg(QSysInfo::prettyProductName(), QString::number(QThread::idealThreadCount()));
}
