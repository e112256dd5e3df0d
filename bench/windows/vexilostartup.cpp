// Time from start to first frame of Vexilo.scr /s under Windows (or Wine), for several builds side
// by side, in turns: each round starts each program once, in the order given.
//   vexilostartup ROUNDS PICTURE.png PROGRAM.scr...
// A program's first frame is the first moment that a band across the middle of the screen, grabbed
// again and again from the moment the process is created, shows the flag's colours (the built-in
// mosaic; the desktop behind and the window before the first frame have none). The band spans the
// screen's width, as the cloth sweeps from side to side. The screen at that
// moment, for the first program's first round, is saved as PICTURE.png to look at.
#include "pixelcounts.h"
#include "vexiloprocess.h"
#include "win32desktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <QThread>
#include <QVector>

#include <algorithm>

using namespace Win32Desktop;

namespace {

bool showsFlag(const QRect &band)
{
    return PixelCounts::hueSectors(grabScreen(band)) >= 2;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0.0 : (v.at((v.size() - 1) / 2) + v.at(v.size() / 2)) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList lArguments = app.arguments();
    if (lArguments.size() < 4) {
        out << "usage: vexilostartup ROUNDS PICTURE.png PROGRAM.scr...\n";
        return 2;
    }
    const int iRounds = lArguments.at(1).toInt();
    const QString sPicture = lArguments.at(2);
    const QStringList lPrograms = lArguments.mid(3);
    const QRect screen = screenRect();
    const QRect band(screen.left(), screen.center().y() - 8, screen.width(), 16);

    QVector<QVector<double>> vTimes(lPrograms.size());
    for (int iRound = 0; iRound < iRounds; ++iRound) {
        for (int i = 0; i < lPrograms.size(); ++i) {
            VexiloProcess vexilo(lPrograms.at(i));
            QElapsedTimer timer;
            timer.start();
            vexilo.start({"/s"});
            bool bShown = false;
            while (!bShown && vexilo.isRunning() && timer.elapsed() < 60000)
                bShown = showsFlag(band);
            const double dMs = double(timer.nsecsElapsed()) / 1e6;
            if (!bShown) {
                out << lPrograms.at(i) << ": no flag within 60 s\n";
                return 1;
            }
            if (iRound == 0 && i == 0)
                grabScreen(screen).save(sPicture);
            vTimes[i] << dMs;
            out << "round " << iRound + 1 << "  " << lPrograms.at(i) << "  " << qRound(dMs) << " ms\n";
            out.flush();
            sendKey(VK_ESCAPE);
            vexilo.process().waitForFinished(30000);
            vexilo.kill();
            // The next program starts on the bare desktop.
            while (showsFlag(band))
                QThread::msleep(50);
            QThread::msleep(500);
        }
    }
    out << "\nmedian time to first frame, " << iRounds << " rounds:\n";
    for (int i = 0; i < lPrograms.size(); ++i)
        out << "  " << qRound(median(vTimes.at(i))) << " ms  " << lPrograms.at(i) << "\n";
    for (int i = 1; i < lPrograms.size(); ++i)
        out << "ratio " << lPrograms.at(i) << " / " << lPrograms.at(0) << ": "
            << QString::number(median(vTimes.at(i)) / median(vTimes.at(0)), 'f', 2) << "\n";
    return 0;
}
