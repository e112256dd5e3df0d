// On Linux the system's own programs live under /usr, which is read-only data: settings are
// never kept there, even by root, who could write there. The administrator's defaults live in
// the configuration folders of the XDG base directory rules.
#include "systemfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace SystemFolder {

bool contains(const QString &sFolder)
{
    // The folder as it is on disk: a link or a ".." does not take a folder out of /usr.
    QString sPath = QDir(sFolder).canonicalPath();
    if (sPath.isEmpty())
        sPath = QDir::cleanPath(QDir(sFolder).absolutePath());
    return sPath == QLatin1String("/usr") || sPath.startsWith(QLatin1String("/usr/"));
}

QStringList defaultsFolders()
{
    // The first is the user's own folder ($XDG_CONFIG_HOME); the rest are $XDG_CONFIG_DIRS, or
    // /etc/xdg where that is unset.
    QStringList lFolders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString sOwn = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    lFolders.removeAll(sOwn);
    return lFolders;
}

} // namespace SystemFolder
