#include "qvdisplaychoice.h"

#include <QString>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace {

// Qt's own options that take the next argument as their value, and those that take none; Qt
// takes them out of the arguments, with one dash or two, before the program reads its own.
const char *const aValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                     "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "display", "name",
                                     "visual", "style", "stylesheet", "session"};
const char *const aFlagOptions[] = {"reverse", "sync", "nograb", "dograb", "testability", "widgetcount"};

bool isOneOf(const QByteArray &sName, const char *const *pNames, size_t iCount)
{
    for (size_t i = 0; i < iCount; ++i) {
        if (sName == pNames[i])
            return true;
    }
    return false;
}

// What a platform list's entries need: 'x' an X display, 'w' a Wayland display, 'o' neither
// that can be checked here (offscreen, minimal, a plugin of the user's).
QByteArray needs(const QByteArray &sPlatforms)
{
    QByteArray sNeeds;
    for (const QByteArray &sEntry : sPlatforms.split(';')) {
        const QByteArray sName = sEntry.split(':').first().trimmed();
        if (sName.isEmpty())
            continue;
        if (sName == "xcb")
            sNeeds += 'x';
        else if (sName.startsWith("wayland"))
            sNeeds += 'w';
        else
            sNeeds += 'o';
    }
    return sNeeds;
}

} // namespace

QvDisplayChoice::QvDisplayChoice(int argc, char **argv, const QProcessEnvironment &_environment)
    : environment(_environment)
    , iArgc(argc)
    , pArgv(argv)
    , cRunMode(0)
{
    bool bDisplayGiven = false;
    QByteArray sSwitch;
    bool bSwitchSeen = false;
    for (int i = 1; i < argc; ++i) {
        QByteArray sArgument(argv[i]);
        if (sArgument.startsWith("--"))
            sArgument.remove(0, 1);
        const QByteArray sName = sArgument.mid(1).split('=').first();
        if (sArgument.startsWith('-') && isOneOf(sName, aValueOptions, std::size(aValueOptions))) {
            const bool bInline = sArgument.contains('=');
            const QByteArray sValue = bInline ? sArgument.mid(sArgument.indexOf('=') + 1)
                                              : (i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray());
            if (!bInline)
                ++i;
            if (sName == "platform")
                sUserPlatform = sValue;
            else if (sName == "display") {
                bDisplayGiven = true;
                sXDisplay = sValue;
            }
        } else if (sArgument.startsWith('-') && isOneOf(sName, aFlagOptions, std::size(aFlagOptions))) {
        } else if (!bSwitchSeen) {
            bSwitchSeen = true;
            sSwitch = argv[i];
        }
    }
    // As the entry routine reads it: the switch's second character, in lower case, if that is one
    // byte in Latin-1.
    const QString sText = QString::fromLocal8Bit(sSwitch);
    if (sText.size() >= 2)
        cRunMode = sText.at(1).toLower().toLatin1();

    if (sUserPlatform.isEmpty())
        sUserPlatform = environment.value(QStringLiteral("QT_QPA_PLATFORM")).toLocal8Bit();
    if (!bDisplayGiven)
        sXDisplay = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();

#ifdef Q_OS_LINUX
    if (sUserPlatform.isEmpty()) {
        const bool bWayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
        if (bDisplayGiven || !bWayland || cRunMode == 'p')
            sPlatform = "xcb";
        else if (cRunMode == 's')
            sPlatform = "wayland;xcb";
        else if (sXDisplay.isEmpty())
            sPlatform = "wayland";
    }
#endif
}

char QvDisplayChoice::runMode() const
{
    return cRunMode;
}

QByteArray QvDisplayChoice::platform() const
{
    return sPlatform;
}

QByteArray QvDisplayChoice::failure() const
{
    // Qt's own pick, for the dialog with both displays named, is one of the two.
    const QByteArray sNeeds = needs(!sUserPlatform.isEmpty() ? sUserPlatform
                                    : !sPlatform.isEmpty()   ? sPlatform
                                                             : QByteArray("xcb;wayland"));
    if (sNeeds.isEmpty() || sNeeds.contains('o'))
        return QByteArray();
    const QByteArray sWayland = environment.value(QStringLiteral("WAYLAND_DISPLAY")).toLocal8Bit();
    const bool bX = sNeeds.contains('x') && !sXDisplay.isEmpty();
    const bool bWayland = sNeeds.contains('w') && !sWayland.isEmpty();
    if (!bX && !bWayland)
        return "vexilo: no display: set DISPLAY or WAYLAND_DISPLAY, or give -display";
    if ((bWayland && waylandAnswers()) || (bX && xAnswers()))
        return QByteArray();
    QByteArray sLine = "vexilo: cannot connect to ";
    if (bWayland)
        sLine += "Wayland display " + sWayland;
    if (bWayland && bX)
        sLine += " or to ";
    if (bX)
        sLine += "display " + sXDisplay;
    return sLine;
}

std::vector<char *> QvDisplayChoice::arguments()
{
    lArguments.clear();
    lArguments.push_back(pArgv[0]);
    if (!sPlatform.isEmpty()) {
        sPlatformOption = "-platform";
        lArguments.push_back(sPlatformOption.data());
        lArguments.push_back(sPlatform.data());
    }
    for (int i = 1; i < iArgc; ++i)
        lArguments.push_back(pArgv[i]);
    lArguments.push_back(nullptr);
    return lArguments;
}

bool QvDisplayChoice::xAnswers() const
{
    xcb_connection_t *pConnection = xcb_connect(sXDisplay.constData(), nullptr);
    const bool bAnswers = xcb_connection_has_error(pConnection) == 0;
    xcb_disconnect(pConnection);
    return bAnswers;
}

bool QvDisplayChoice::waylandAnswers() const
{
    // As the Wayland client library finds the compositor: a socket's path, or its name in the
    // user's runtime folder.
    QByteArray sPath = environment.value(QStringLiteral("WAYLAND_DISPLAY")).toLocal8Bit();
    if (!sPath.startsWith('/')) {
        const QByteArray sRuntime = environment.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit();
        if (sRuntime.isEmpty())
            return false;
        sPath = sRuntime + '/' + sPath;
    }
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (size_t(sPath.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, sPath.constData(), size_t(sPath.size()));
    const int iSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iSocket < 0)
        return false;
    const bool bAnswers = ::connect(iSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(iSocket);
    return bAnswers;
}
