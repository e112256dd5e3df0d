#ifndef QVIDLEWATCHER_H
#define QVIDLEWATCHER_H

#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>

class QvDesktop;

// Starts the screensaver when the desktop has been idle for the chosen time: one watcher per
// session, one screensaver at a time, none while a program inhibits idleness or the screen is
// locked, and the one it started ended before it ends itself or the screen locks.
class QvIdleWatcher : public QObject
{
    Q_OBJECT

public:
    QvIdleWatcher(QvDesktop *pDesktop, const QString &sProgram, double dMinutes);
    ~QvIdleWatcher() override;

    // Takes the session's watcher name and starts watching; the exit code to end with when that
    // fails, else 0.
    int start();

    // The session-bus name the one watcher of a session owns.
    static const QString sBusName;

private:
    void idle();
    void launch();
    void endVexilo();
    void stop();

    QvDesktop *pvDesktop;
    QProcess vexilo;
    QSocketNotifier *pSignalNotifier;
    QString sProgram;
    double dMinutes;
    bool bEnding;
};

#endif // QVIDLEWATCHER_H
