// The Windows folder, where screensavers are installed for every user.
#include "systemfolder.h"

#include <QDir>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>

namespace {

// Windows starts screensavers by their 8.3 short path; the long form compares with any other.
QString longPath(const QString &sPath)
{
    const std::wstring sNative = QDir::toNativeSeparators(sPath).toStdWString();
    const DWORD iSize = GetLongPathNameW(sNative.c_str(), nullptr, 0);
    if (iSize == 0)
        return QDir::toNativeSeparators(sPath);
    std::vector<wchar_t> vLong(iSize);
    const DWORD iLength = GetLongPathNameW(sNative.c_str(), vLong.data(), iSize);
    if (iLength == 0 || iLength >= iSize)
        return QDir::toNativeSeparators(sPath);
    return QString::fromWCharArray(vLong.data(), int(iLength));
}

// The shared Windows folder; GetWindowsDirectory gives a folder of the user's own under Terminal
// Services.
QString windowsFolder()
{
    wchar_t sFolder[MAX_PATH];
    const UINT iLength = GetSystemWindowsDirectoryW(sFolder, MAX_PATH);
    if (iLength == 0 || iLength >= MAX_PATH)
        return QString();
    return longPath(QString::fromWCharArray(sFolder, int(iLength)));
}

QString withoutTrailingSeparator(QString sPath)
{
    while (sPath.endsWith(QLatin1Char('\\')))
        sPath.chop(1);
    return sPath;
}

} // namespace

namespace SystemFolder {

bool contains(const QString &sFolder)
{
    const QString sWindows = withoutTrailingSeparator(windowsFolder());
    if (sWindows.isEmpty())
        return false;
    const QString sPath = withoutTrailingSeparator(longPath(sFolder));
    return sPath.compare(sWindows, Qt::CaseInsensitive) == 0
        || sPath.startsWith(sWindows + QLatin1Char('\\'), Qt::CaseInsensitive);
}

// Windows has no such folder: the file beside the program holds the defaults.
QStringList defaultsFolders()
{
    return QStringList();
}

} // namespace SystemFolder
