#ifndef QVDISPLAYCHOICE_H
#define QVDISPLAYCHOICE_H

#include <QByteArray>
#include <QByteArrayList>
#include <QProcessEnvironment>

#include <optional>
#include <vector>

// The window system a run uses, read from the raw command line and the environment before Qt
// starts: which of Qt's platforms to ask for when the user chose none, and whether any display
// they could use answers at all.
//
// The arguments are read as Qt 5.15 reads its own options out of them, so that the run mode read
// here is the one the entry routine reads after Qt. The user's choice is QT_QPA_PLATFORM,
// -platform, or one of the options of Qt's X11 plugin (-display, -name, -visual, -nograb,
// -dograb), which mean X11; it stays as given. Without one, the screensaver (/s) asks for Wayland first in a Wayland session, so that
// each output gets a window of its own, and X11 where Wayland's plugin cannot start; the preview
// (/p) always asks for X11, as its host window is an X11 window; the settings dialog follows Qt's
// own pick when both a Wayland and an X display are named, and else the one that is named.
// Without WAYLAND_DISPLAY every mode asks for X11.
class QvDisplayChoice
{
public:
    QvDisplayChoice(int argc, char **argv,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    // The run mode's switch, as the entry routine reads it once Qt has taken its own options
    // out: 's', 'p', or anything else for the settings dialog.
    char runMode() const;
    // The platforms asked for with -platform ("wayland;xcb", "xcb", "wayland"), or empty when the
    // user chose or Qt's own pick stands.
    QByteArray platform() const;
    // Empty when a display answers, or the platform is one that needs none (offscreen, say);
    // else the one line to print before ending.
    QByteArray failure() const;
    // The arguments for QApplication: the program's, with -platform and the chosen platforms
    // after the user's arguments. Points into this object and argv, and ends with a null pointer.
    std::vector<char *> arguments();

    // What ends a run that finds no display.
    static constexpr int iNoDisplayExitCode = 3;

private:
    bool xcbTried() const;
    bool xAnswers() const;
    bool waylandAnswers() const;
    bool connectsToWayland() const;

    std::vector<char *> lArguments;
    QProcessEnvironment environment;
    char *pArgv0;
    QByteArrayList lUserArguments;
    // The X display Qt's X11 plugin connects to, and the platforms Qt tries in turn.
    QByteArray sXDisplay;
    QByteArray sPlatforms;
    QByteArray sPlatform;
    QByteArray sPlatformOption;
    char cRunMode;
    // Asked once: the choice of platform and the check for a display both need it.
    mutable std::optional<bool> bWaylandAnswers;
};

#endif // QVDISPLAYCHOICE_H
