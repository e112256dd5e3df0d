#include "qvautostart.h"
#include "qvdesktop.h"
#include "qvidlewatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopedPointer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A minute before GNOME's and Plasma's own defaults blank or lock the screen, at five minutes.
constexpr double dDefaultMinutes = 4;

void usage(FILE *pOut)
{
    std::fprintf(pOut,
                 "Usage: vexilo-idle --enable [MINUTES]   start Vexilo after MINUTES without input, from now on\n"
                 "       vexilo-idle --disable            stop doing so\n"
                 "       vexilo-idle MINUTES              the watcher itself, in the foreground\n"
                 "MINUTES may be a decimal (0.1 is 6 seconds); --enable's default is %g.\n",
                 dDefaultMinutes);
}

bool readMinutes(const char *pText, double &dMinutes)
{
    bool bNumber = false;
    dMinutes = QString::fromLocal8Bit(pText).toDouble(&bNumber);
    return bNumber && std::isfinite(dMinutes) && dMinutes > 0 && dMinutes * 60000 < 1e15;
}

// The screensaver beside this program in a build folder, or where the installation puts it.
QString vexiloProgram()
{
    const QString sHere = QCoreApplication::applicationDirPath();
    const QString sBeside = sHere + QStringLiteral("/Vexilo.scr");
    if (QFileInfo(sBeside).isExecutable())
        return sBeside;
    return QDir::cleanPath(sHere + QStringLiteral("/../lib/vexilo/Vexilo.scr"));
}

QvDesktop *desktopOrSay()
{
    const char *pSwayidle = "swayidle -w timeout 300 'vexilo /s &'";
    const QString sCurrent = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"));
    QvDesktop *pDesktop = QvDesktop::create(sCurrent);
    if (!pDesktop && sCurrent.isEmpty())
        std::fprintf(stderr, "vexilo-idle: XDG_CURRENT_DESKTOP names no desktop, and vexilo-idle works on GNOME and KDE "
                             "Plasma only; elsewhere start Vexilo with swayidle, as the README tells: %s\n",
                     pSwayidle);
    else if (!pDesktop)
        std::fprintf(stderr, "vexilo-idle: the desktop \"%s\" (XDG_CURRENT_DESKTOP) is neither GNOME nor KDE Plasma; "
                             "start Vexilo with swayidle there, as the README tells: %s\n",
                     sCurrent.toLocal8Bit().constData(), pSwayidle);
    return pDesktop;
}

int run(int argc, char *argv[], bool &bPlasma)
{
    const char *pFirst = argc > 1 ? argv[1] : "";
    const bool bEnable = std::strcmp(pFirst, "--enable") == 0;
    const bool bDisable = std::strcmp(pFirst, "--disable") == 0;
    double dMinutes = dDefaultMinutes;
    if (std::strcmp(pFirst, "-h") == 0 || std::strcmp(pFirst, "--help") == 0) {
        usage(stdout);
        return 0;
    }
    const bool bFits = bDisable ? argc == 2
                     : bEnable  ? argc == 2 || (argc == 3 && readMinutes(argv[2], dMinutes))
                                : argc == 2 && readMinutes(argv[1], dMinutes);
    if (!bFits) {
        usage(stderr);
        return 2;
    }

    // KIdleTime follows the window system of a Qt GUI application; GNOME's idle monitor needs
    // no display at all.
    bPlasma = !bDisable
              && QvDesktop::kind(QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"))) == QvDesktop::Kind::Plasma;
    QScopedPointer<QCoreApplication> pApp(bPlasma && !bEnable ? new QGuiApplication(argc, argv)
                                                              : new QCoreApplication(argc, argv));

    QvAutostart autostart(QCoreApplication::applicationFilePath());
    if (bDisable) {
        std::printf("%s\n", autostart.disable().toLocal8Bit().constData());
        return 0;
    }
    QScopedPointer<QvDesktop> pDesktop(desktopOrSay());
    if (!pDesktop)
        return 1;
    if (bEnable) {
        const QString sError = autostart.enable(dMinutes);
        if (!sError.isEmpty()) {
            std::fprintf(stderr, "vexilo-idle: %s\n", sError.toLocal8Bit().constData());
            return 1;
        }
        std::printf("Vexilo now starts after %g minutes without input: the watcher runs in this session, and\n"
                    "%s starts it at each login.\n",
                    dMinutes, autostart.entryPath().toLocal8Bit().constData());
        QString sSetting;
        const double dBlank = pDesktop->blankMinutes(sSetting);
        if (dBlank > 0 && dMinutes >= dBlank)
            std::printf("Note: %s blanks or locks the screen after %g minutes without input, and Vexilo's %g are not\n"
                        "fewer: Vexilo will not show. Choose fewer minutes, or a longer time in %s.\n",
                        pDesktop->name().toLocal8Bit().constData(), dBlank, dMinutes,
                        sSetting.toLocal8Bit().constData());
        std::printf("To undo it: vexilo-idle --disable\n");
        return 0;
    }

    QvIdleWatcher watcher(pDesktop.data(), vexiloProgram(), dMinutes);
    const int iStartResult = watcher.start();
    if (iStartResult != 0)
        return iStartResult;
    return pApp->exec();
}

} // namespace

int main(int argc, char *argv[])
{
    bool bPlasma = false;
    const int iResult = run(argc, argv, bPlasma);
    // KIdleTime keeps its poller in a global that goes only at exit, after the application has
    // closed its display; on Wayland that poller then still speaks to the display, and crashes.
    // Everything of the watcher's own has ended by now, its Vexilo too.
    if (bPlasma) {
        std::fflush(nullptr);
        std::_Exit(iResult);
    }
    return iResult;
}
