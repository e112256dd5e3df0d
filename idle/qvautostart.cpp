#include "qvautostart.h"

#include "qvidlewatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {

bool watcherRuns()
{
    QDBusConnectionInterface *pBus = QDBusConnection::sessionBus().interface();
    return pBus && pBus->isServiceRegistered(QvIdleWatcher::sBusName).value();
}

// Waits up to ten seconds for the watcher's name to be bWanted.
bool waitForWatcher(bool bWanted)
{
    QDeadlineTimer deadline(10000);
    while (watcherRuns() != bWanted) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// An argument of a desktop entry's Exec line.
QString execArgument(const QString &sArgument)
{
    if (!sArgument.contains(QRegExp(QStringLiteral("[\\s\"'\\\\`$<>~|&;*?#()]"))))
        return sArgument;
    QString sQuoted = sArgument;
    sQuoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    for (const QChar c : {QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        sQuoted.replace(c, QLatin1String("\\") + c);
    return QLatin1Char('"') + sQuoted + QLatin1Char('"');
}

} // namespace

QvAutostart::QvAutostart(const QString &_sWatcherProgram)
    : sWatcherProgram(_sWatcherProgram)
{
}

QString QvAutostart::entryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vexilo-idle.desktop");
}

QString QvAutostart::enable(double dMinutes)
{
    const QString sMinutes = QString::number(dMinutes);
    const QString sPath = entryPath();
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    QSaveFile entry(sPath);
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("cannot write %1: %2").arg(sPath, entry.errorString());
    const QString sText = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Vexilo when idle\n"
                                         "Comment=Starts the Vexilo screensaver after %1 minutes without input\n"
                                         "Exec=%2 %1\n"
                                         "Icon=vexilo\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n"
                                         "OnlyShowIn=GNOME;KDE;\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(sMinutes, execArgument(sWatcherProgram));
    entry.write(sText.toUtf8());
    if (!entry.commit())
        return QStringLiteral("cannot write %1: %2").arg(sPath, entry.errorString());

    QString sError;
    endWatcher(sError);
    if (!sError.isEmpty())
        return sError;
    QProcess watcher;
    watcher.setProgram(sWatcherProgram);
    watcher.setArguments({sMinutes});
    // Detached from this terminal: its output would land in it long after this command ended.
    watcher.setStandardInputFile(QProcess::nullDevice());
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    watcher.setWorkingDirectory(QDir::homePath());
    if (!watcher.startDetached())
        return QStringLiteral("the watcher %1 did not start: %2").arg(sWatcherProgram, watcher.errorString());
    if (!waitForWatcher(true))
        return QStringLiteral("the watcher %1 did not start watching within ten seconds; run \"%1 %2\" to see why")
            .arg(sWatcherProgram, sMinutes);
    return QString();
}

QString QvAutostart::disable()
{
    QStringList lDone;
    const QString sPath = entryPath();
    if (QFile::exists(sPath)) {
        if (!QFile::remove(sPath))
            return QStringLiteral("cannot remove %1").arg(sPath);
        lDone << QStringLiteral("Removed %1: Vexilo no longer starts at login.").arg(sPath);
    } else {
        lDone << QStringLiteral("There was no %1.").arg(sPath);
    }
    QString sError;
    if (endWatcher(sError))
        lDone << QStringLiteral("Ended the watcher of this session, and any Vexilo it had started.");
    else if (sError.isEmpty())
        lDone << QStringLiteral("No watcher ran in this session.");
    else
        lDone << sError;
    return lDone.join(QLatin1Char('\n'));
}

bool QvAutostart::endWatcher(QString &sError)
{
    QDBusConnectionInterface *pBus = QDBusConnection::sessionBus().interface();
    if (!pBus || !watcherRuns())
        return false;
    const uint iPid = pBus->servicePid(QvIdleWatcher::sBusName).value();
    if (iPid == 0 || ::kill(pid_t(iPid), SIGTERM) != 0 || !waitForWatcher(false)) {
        sError = QStringLiteral("could not end the running watcher (process %1)").arg(iPid);
        return false;
    }
    return true;
}
