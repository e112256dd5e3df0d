// The flag view's settings file.
#include "qtflag.h"
#include "qviniformat.h"

#include <QFile>
#include <QSettings>
#include <QVariant>

void QtFlag::loadSettings()
{
    if (!QFile::exists(sIniFile))
        return;
    QSettings settings(sIniFile, QvIniFormat::format());
    sFilename = settings.value(QStringLiteral("Filename")).toString();
    bUseCamera = settings.value(QStringLiteral("UseCamera")).toBool();
    bContour = settings.value(QStringLiteral("Contour")).toBool();
    cContourColor = QColor(settings.value(QStringLiteral("ContourColor")).toString());
    iContourTolerance = settings.value(QStringLiteral("ContourTolerance")).toInt();
}

void QtFlag::saveSettings()
{
    if (!QvIniFormat::canLock(sIniFile))
        return;
    QSettings settings(sIniFile, QvIniFormat::format());
    settings.setValue(QStringLiteral("Filename"), sFilename);
    settings.setValue(QStringLiteral("UseCamera"), bUseCamera);
    settings.setValue(QStringLiteral("Contour"), bContour);
    settings.setValue(QStringLiteral("ContourColor"), cContourColor.name());
    settings.setValue(QStringLiteral("ContourTolerance"), iContourTolerance);
}
