#include "hostwindow.h"
#include "qtblank.h"
#include "qtblankpreview.h"
#include "qtmain.h"
#include "qtpreview.h"
#include "qtsettings.h"
#include "qvglsupport.h"

#include <QApplication>
#include <QList>
#include <QScreen>
#include <QSharedPointer>
#include <QSurfaceFormat>
#include <QTime>
#include <QWindow>

#include <cstdlib>

#ifdef Q_OS_LINUX
#include "qvdisplaychoice.h"

#include <cstdio>
#endif

namespace {

// Asks the OpenGL at hand, before the first view is made, whether it can draw the flag.
QvGLSupport checkGLSupport()
{
    const QvGLSupport glSupport;
#ifdef Q_OS_LINUX
    if (!glSupport.canDrawFlag()) {
        const QString sGL = glSupport.version().isEmpty()
            ? QStringLiteral("this computer, which gives no OpenGL context,")
            : QStringLiteral("this computer's OpenGL %1 on %2").arg(glSupport.version(), glSupport.renderer());
        std::fprintf(stderr, "Vexilo: %s cannot draw the flag; a graphics driver, or the "
                             "virtual machine's 3D acceleration, helps.\n",
                     qPrintable(sGL));
    }
#endif
    return glSupport;
}

template <class Preview>
int runPreview(const QString &sHandle)
{
    Preview *pPreview = new Preview(sHandle);
    int iResult = 1;
    // A handle that names no window shows nothing and ends with an error.
    if (pPreview->waitForHost()) {
        pPreview->show();
        iResult = QApplication::exec();
    }
    delete pPreview;
    return iResult;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    // The window system, chosen and checked before Qt starts: Qt ends a run without a display
    // with an abort. The choice goes to Qt in the arguments, so that nothing of it reaches the
    // processes the dialog starts.
    QvDisplayChoice displayChoice(argc, argv);
    const QByteArray sFailure = displayChoice.failure();
    if (!sFailure.isEmpty()) {
        std::fprintf(stderr, "%s\n", sFailure.constData());
        return QvDisplayChoice::iNoDisplayExitCode;
    }
    std::vector<char *> lQtArguments = displayChoice.arguments();
    int iArgumentCount = int(lQtArguments.size()) - 1;
    QApplication app(iArgumentCount, lQtArguments.data());
#else
    QApplication app(argc, argv);
#endif
    std::srand(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay()));

    QList<QSharedPointer<QWidget>> lMains;
    const QStringList lArguments = QCoreApplication::arguments();
    char cSwitch = 0;
    if (lArguments.size() >= 2 && lArguments.at(1).size() >= 2)
        cSwitch = lArguments.at(1).at(1).toLower().toLatin1();

    int iResult = 0;
    if (cSwitch == 'p') {
        // Without a host window there is nothing to preview in.
        if (lArguments.size() < 3)
            return 2;
        // Nor in a handle that cannot name a window.
        if (HostWindow::fromText(lArguments.at(2)) == 0)
            return 1;
        iResult = checkGLSupport().canDrawFlag() ? runPreview<QtPreview>(lArguments.at(2))
                                                 : runPreview<QtBlankPreview>(lArguments.at(2));
    } else if (cSwitch == 's') {
        // Qt's Wayland plugin has each window's buffer swap wait, up to 100 ms, for that window's
        // last frame to be shown, one window after another on the one thread that draws them all:
        // with a window per output, every output's rate drops. Without that wait the timer paces
        // each window.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            QSurfaceFormat surfaceFormat = QSurfaceFormat::defaultFormat();
            surfaceFormat.setSwapInterval(0);
            QSurfaceFormat::setDefaultFormat(surfaceFormat);
        }
        const bool bCanDrawFlag = checkGLSupport().canDrawFlag();
        QList<QScreen *> lScreens = QGuiApplication::screens();
        for (QScreen *pScreen : lScreens) {
            QSharedPointer<QWidget> pMain(bCanDrawFlag ? static_cast<QWidget *>(new QtMain()) : new QtBlank());
            lMains.append(pMain);
            // Separate X screens all start at (0, 0): the native window must be told its screen.
            pMain->winId();
            pMain->windowHandle()->setScreen(pScreen);
            pMain->setGeometry(pScreen->geometry());
            pMain->showFullScreen();
        }
        lScreens.clear();
        iResult = app.exec();
        lMains.clear();
    } else {
        QtSettings *pSettings = new QtSettings(checkGLSupport());
        pSettings->show();
        iResult = app.exec();
        delete pSettings;
    }
    return iResult;
}
