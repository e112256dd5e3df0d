#include "qvidlewatcher.h"

#include "qvdesktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

const QString QvIdleWatcher::sBusName = QStringLiteral("org.vexilo.Idle");

namespace {

// The ending signals reach the event loop through this pair: a signal handler may only write.
int aSignalPair[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t iWritten = ::write(aSignalPair[0], &c, 1);
}

void report(const QString &sLine)
{
    std::fprintf(stderr, "vexilo-idle: %s\n", sLine.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

QvIdleWatcher::QvIdleWatcher(QvDesktop *pDesktop, const QString &_sProgram, double _dMinutes)
    : pvDesktop(pDesktop)
    , pSignalNotifier(nullptr)
    , sProgram(_sProgram)
    , dMinutes(_dMinutes)
    , bEnding(false)
{
    vexilo.setProcessChannelMode(QProcess::ForwardedChannels);
    vexilo.setInputChannelMode(QProcess::ForwardedInputChannel);
    connect(&vexilo, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(QStringLiteral("Vexilo did not start: %1: %2").arg(sProgram, vexilo.errorString()));
    });
    connect(&vexilo, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int iExitCode, QProcess::ExitStatus status) {
                if (bEnding)
                    return;
                if (status == QProcess::CrashExit)
                    report(QStringLiteral("Vexilo crashed; it starts again after the next %1 minutes without input")
                               .arg(dMinutes));
                else if (iExitCode != 0)
                    report(QStringLiteral("Vexilo ended with exit code %1").arg(iExitCode));
            });
    connect(pvDesktop, &QvDesktop::idle, this, [this]() { idle(); });
    connect(pvDesktop, &QvDesktop::lockChanged, this, [this](bool bLocked) {
        if (bLocked)
            endVexilo();
    });
    connect(pvDesktop, &QvDesktop::ended, this, [this]() { stop(); });
}

QvIdleWatcher::~QvIdleWatcher()
{
    endVexilo();
}

int QvIdleWatcher::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        report(QStringLiteral("no session bus: %1").arg(bus.lastError().message()));
        return 1;
    }
    if (!bus.registerService(sBusName)) {
        std::printf("vexilo-idle: a watcher already runs in this session; this one ends.\n");
        return 1;
    }
    const QString sError = pvDesktop->watch(qint64(dMinutes * 60000));
    if (!sError.isEmpty()) {
        report(sError);
        return 1;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, aSignalPair) == 0) {
        pSignalNotifier = new QSocketNotifier(aSignalPair[1], QSocketNotifier::Read, this);
        connect(pSignalNotifier, &QSocketNotifier::activated, this, [this]() {
            char c;
            [[maybe_unused]] const ssize_t iRead = ::read(aSignalPair[1], &c, 1);
            stop();
        });
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int iSignal : {SIGTERM, SIGINT, SIGHUP})
            sigaction(iSignal, &action, nullptr);
    }
    return 0;
}

void QvIdleWatcher::idle()
{
    if (vexilo.state() != QProcess::NotRunning || pvDesktop->locked() || pvDesktop->inhibited())
        return;
    launch();
}

void QvIdleWatcher::launch()
{
    bEnding = false;
    vexilo.start(sProgram, {QStringLiteral("/s")});
}

void QvIdleWatcher::endVexilo()
{
    if (vexilo.state() == QProcess::NotRunning)
        return;
    bEnding = true;
    vexilo.terminate();
    if (!vexilo.waitForFinished(5000)) {
        vexilo.kill();
        vexilo.waitForFinished(5000);
    }
}

void QvIdleWatcher::stop()
{
    endVexilo();
    QDBusConnection::sessionBus().unregisterService(sBusName);
    QCoreApplication::quit();
}
