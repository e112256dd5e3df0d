#include "qvdisplaychoice.h"

#include <QString>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <initializer_list>

namespace {

// Qt's own options are read in passes, each taking its options out of what the one before left,
// in this order: the platform's (QGuiApplicationPrivate::createPlatformIntegration), the X11
// plugin's (only when that plugin is tried), the QML debugger's, QGuiApplication's and
// QApplication's. Each matches a whole argument, with one dash or two; an option with a value
// takes the next argument, and only -qmljsdebugger, -style and -stylesheet also take one written
// after "=".

// As Qt matches a name: "--name" counts as "-name".
QByteArray optionName(const QByteArray &sArgument)
{
    return sArgument.startsWith("--") ? sArgument.mid(1) : sArgument;
}

bool isOneOf(const QByteArray &sName, std::initializer_list<const char *> lNames)
{
    for (const char *pName : lNames) {
        if (sName == pName)
            return true;
    }
    return false;
}

// What an argument is to one of Qt's passes: an option with a value, which takes the next argument
// where there is one and is otherwise left (Qt's "i < argc - 1") or taken out all the same
// (Qt's "++i < argc"), an option without one, or not its option.
enum class Kind { Other, Flag, Value, ValueOrNothing };

// One pass; take, if given, gets each option it takes out, with its value.
template <typename Classify>
QByteArrayList pass(const QByteArrayList &lArguments, Classify classify,
                    const std::function<void(const QByteArray &, const QByteArray &)> &take = nullptr)
{
    QByteArrayList lLeft;
    for (int i = 0; i < lArguments.size(); ++i) {
        const QByteArray &sArgument = lArguments.at(i);
        const QByteArray sName = optionName(sArgument);
        const Kind kind = sArgument.startsWith('-') ? classify(sName) : Kind::Other;
        if (kind == Kind::Flag) {
            if (take)
                take(sName, QByteArray());
        } else if (kind == Kind::ValueOrNothing || (kind == Kind::Value && i + 1 < lArguments.size())) {
            ++i;
            if (take)
                take(sName, lArguments.value(i));
        } else {
            lLeft.append(sArgument);
        }
    }
    return lLeft;
}

// The X11 plugin's pass: -display, -name and -visual with a value, -nograb and -dograb.
QByteArrayList xcbPass(const QByteArrayList &lArguments, QByteArray *pDisplay = nullptr, bool *pAny = nullptr)
{
    return pass(
        lArguments,
        [](const QByteArray &sName) {
            return isOneOf(sName, {"-display", "-name", "-visual"}) ? Kind::Value
                   : isOneOf(sName, {"-nograb", "-dograb"})       ? Kind::Flag
                                                                  : Kind::Other;
        },
        [pDisplay, pAny](const QByteArray &sName, const QByteArray &sValue) {
            if (pAny)
                *pAny = true;
            if (pDisplay && sName == "-display")
                *pDisplay = sValue;
        });
}

// The passes after the platform's: the QML debugger's, QGuiApplication's and QApplication's.
QByteArrayList laterPasses(QByteArrayList lArguments)
{
    lArguments = pass(lArguments, [](const QByteArray &sName) {
        return sName == "-qmljsdebugger"               ? Kind::Value
               : sName.startsWith("-qmljsdebugger=") ? Kind::Flag
                                                       : Kind::Other;
    });
    lArguments = pass(lArguments, [](const QByteArray &sName) {
        return sName == "-plugin"                                   ? Kind::ValueOrNothing
               : isOneOf(sName, {"-session", "-style"})             ? Kind::Value
               : isOneOf(sName, {"-reverse", "-testability"})       ? Kind::Flag
               : sName.startsWith("-style=")                        ? Kind::Flag
                                                                    : Kind::Other;
    });
    return pass(lArguments, [](const QByteArray &sName) {
        return sName == "-stylesheet"                                     ? Kind::Value
               : isOneOf(sName, {"-qdevel", "-qdebug", "-widgetcount"}) ? Kind::Flag
               : sName.startsWith("-stylesheet=")                         ? Kind::Flag
                                                                          : Kind::Other;
    });
}

// The entry routine's switch: the second character of what is left first, in lower case, if that
// is one byte in Latin-1.
char switchOf(const QByteArrayList &lArguments)
{
    const QString sText = lArguments.isEmpty() ? QString() : QString::fromLocal8Bit(lArguments.first());
    return sText.size() >= 2 ? sText.at(1).toLower().toLatin1() : 0;
}

// A platform list's plugin names, as Qt tries them.
QByteArrayList pluginNames(const QByteArray &sPlatforms)
{
    QByteArrayList lNames;
    for (const QByteArray &sEntry : sPlatforms.split(';'))
        lNames.append(sEntry.split(':').first().toLower());
    return lNames;
}

} // namespace

QvDisplayChoice::QvDisplayChoice(int argc, char **argv, const QProcessEnvironment &_environment)
    : environment(_environment)
    , pArgv0(argc > 0 ? argv[0] : nullptr)
    , cRunMode(0)
{
    for (int i = 1; i < argc; ++i)
        lUserArguments.append(QByteArray(argv[i]));

    // Qt's own pick, as Qt 5.15 makes it.
    QByteArray sQtPlatform = "xcb";
    const QString sSession = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    if (sSession == QLatin1String("wayland"))
        sQtPlatform = "wayland;xcb";
    const QByteArray sEnvironmentPlatform = environment.value(QStringLiteral("QT_QPA_PLATFORM")).toLocal8Bit();
    bool bUserPlatform = !sEnvironmentPlatform.isEmpty();
    if (bUserPlatform)
        sQtPlatform = sEnvironmentPlatform;

    // The platform's pass. -geometry, -title and -icon are options only while the platform read so
    // far is X11's; the last -platform counts.
    int iDangling = -1;
    QByteArrayList lLeft;
    for (int i = 0; i < lUserArguments.size(); ++i) {
        const QByteArray &sArgument = lUserArguments.at(i);
        const QByteArray sName = optionName(sArgument);
        const bool bXcb = sQtPlatform.startsWith("xcb");
        if (sArgument.startsWith('-')
            && (isOneOf(sName, {"-platformpluginpath", "-platform", "-platformtheme", "-qwindowgeometry",
                                "-qwindowtitle", "-qwindowicon"})
                || (bXcb && isOneOf(sName, {"-geometry", "-title", "-icon"})))) {
            if (++i < lUserArguments.size()) {
                if (sName == "-platform") {
                    sQtPlatform = lUserArguments.at(i);
                    bUserPlatform = true;
                }
            } else {
                iDangling = i - 1;
            }
        } else {
            lLeft.append(sArgument);
        }
    }

    // X11's own options, -display among them, mean X11.
    bool bXcbOptions = false;
    xcbPass(lLeft, nullptr, &bXcbOptions);
    const bool bWayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    sXDisplay = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();

#ifdef Q_OS_LINUX
    if (!bUserPlatform) {
        // Without X11's options the X11 plugin takes nothing out, tried or not.
        const char cMode = switchOf(laterPasses(lLeft));
        if (bXcbOptions || !bWayland || cMode == 'p')
            sPlatform = "xcb";
        else if (cMode == 's')
            sPlatform = "wayland;xcb";
        else if (sXDisplay.isEmpty())
            sPlatform = "wayland";
    }
#endif
    // The choice goes after the user's arguments, so that Qt reads theirs as it would without it;
    // an option of the platform's pass left without its value, which Qt drops, would take it.
    if (!sPlatform.isEmpty() && iDangling >= 0)
        lUserArguments.removeAt(iDangling);
    sPlatforms = sPlatform.isEmpty() ? sQtPlatform : sPlatform;

    if (xcbTried())
        lLeft = xcbPass(lLeft, &sXDisplay);
    cRunMode = switchOf(laterPasses(lLeft));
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
    bool bX = false;
    bool bWayland = false;
    const QByteArray sWayland = environment.value(QStringLiteral("WAYLAND_DISPLAY")).toLocal8Bit();
    for (const QByteArray &sName : pluginNames(sPlatforms)) {
        if (sName == "xcb")
            bX = !sXDisplay.isEmpty();
        else if (sName.startsWith("wayland"))
            bWayland = !sWayland.isEmpty();
        else if (!sName.isEmpty())
            // Offscreen, minimal, a plugin of the user's: nothing that can be checked here.
            return QByteArray();
    }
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
    lArguments.push_back(pArgv0);
    for (QByteArray &sArgument : lUserArguments)
        lArguments.push_back(sArgument.data());
    if (!sPlatform.isEmpty()) {
        sPlatformOption = "-platform";
        lArguments.push_back(sPlatformOption.data());
        lArguments.push_back(sPlatform.data());
    }
    lArguments.push_back(nullptr);
    return lArguments;
}

bool QvDisplayChoice::xcbTried() const
{
    // Qt tries the platforms in turn until one starts; Wayland's starts where its display answers.
    const bool bWayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    for (const QByteArray &sName : pluginNames(sPlatforms)) {
        if (sName == "xcb")
            return true;
        if (sName.startsWith("wayland")) {
            if (bWayland && waylandAnswers())
                return false;
        } else if (!sName.isEmpty()) {
            return false;
        }
    }
    return false;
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
    if (!bWaylandAnswers)
        bWaylandAnswers = connectsToWayland();
    return *bWaylandAnswers;
}

bool QvDisplayChoice::connectsToWayland() const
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
