// The flag view's settings file.
#include "qtflag.h"
#include "qviniformat.h"
#include "systemfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVariant>

namespace {

// Whether a save could replace this file: a new file can be made in its folder (the lock and
// the replacement are made there) and the file itself, if it exists, may be written. Trying
// is the one answer that holds on every platform, access lists included; the probe is made
// only where it can be, and goes at once.
bool canReplace(const QString &sFile)
{
    const QFileInfo file(sFile);
    if (file.exists() && !file.isWritable())
        return false;
    QTemporaryFile probe(file.absolutePath() + QStringLiteral("/Vexilo.ini.XXXXXX"));
    return probe.open();
}

// Only a regular file is read or written. Anything else in its place (a folder, a FIFO, a
// socket, a device) is there but unreadable: opening a FIFO waits for a writer without end,
// and a save would put a file where it stood.
bool isOtherThanFile(const QString &sFile)
{
    const QFileInfo file(sFile);
    return file.exists() && !file.isFile();
}

} // namespace

void QtFlag::locateSettings()
{
    const QString sBeside = QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini");
    if (!SystemFolder::contains(QCoreApplication::applicationDirPath()) && canReplace(sBeside)) {
        sIniFile = sBeside;
        sSharedIniFile.clear();
        return;
    }
    // The folder Qt gives an application named Vexilo, whatever name the program was started
    // under (XScreenSaver's launcher and the package's command each use their own).
    sIniFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/Vexilo/Vexilo.ini");
    // The administrator's defaults: the system's own place for them where there is one, else
    // the file beside the program.
    sSharedIniFile = sBeside;
    for (const QString &sFolder : SystemFolder::defaultsFolders()) {
        const QString sDefaults = sFolder + QStringLiteral("/Vexilo/Vexilo.ini");
        if (QFileInfo::exists(sDefaults)) {
            sSharedIniFile = sDefaults;
            break;
        }
    }
}

void QtFlag::loadSettings()
{
    QString sFile = sIniFile;
    if (!QFile::exists(sFile))
        sFile = sSharedIniFile;
    if (sFile.isEmpty() || !QFile::exists(sFile))
        return;
    QScopedPointer<QSettings> pSettings;
    if (!isOtherThanFile(sFile))
        pSettings.reset(new QSettings(sFile, QvIniFormat::format()));
    // An administrator's defaults in the system's folders name what they change; the rest stays
    // as on a first run. A key missing from any other file was lost from it.
    const bool bDefaults = sFile == sSharedIniFile
                           && sFile != QCoreApplication::applicationDirPath() + QStringLiteral("/Vexilo.ini");
    const auto value = [&pSettings, bDefaults](const char *pcKey, const QVariant &firstRun) {
        const QVariant stored = pSettings ? pSettings->value(QLatin1String(pcKey)) : QVariant();
        return bDefaults && !stored.isValid() ? firstRun : stored;
    };
    sFilename = value("Filename", sFilename).toString();
    bUseCamera = value("UseCamera", bUseCamera).toBool();
    bContour = value("Contour", bContour).toBool();
    cContourColor = QColor(value("ContourColor", cContourColor.name()).toString());
    iContourTolerance = value("ContourTolerance", iContourTolerance).toInt();
}

void QtFlag::saveSettings()
{
    if (isOtherThanFile(sIniFile))
        return;
    // The user's own folder is made on the first save; the one beside the executable exists.
    if (!QDir().mkpath(QFileInfo(sIniFile).absolutePath()) || !QvIniFormat::canLock(sIniFile))
        return;
    QSettings settings(sIniFile, QvIniFormat::format());
    settings.setValue(QStringLiteral("Filename"), sFilename);
    settings.setValue(QStringLiteral("UseCamera"), bUseCamera);
    settings.setValue(QStringLiteral("Contour"), bContour);
    settings.setValue(QStringLiteral("ContourColor"), cContourColor.name());
    settings.setValue(QStringLiteral("ContourTolerance"), iContourTolerance);
}
