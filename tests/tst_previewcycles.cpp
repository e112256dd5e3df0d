// The preview under a host that misbehaves, many times in a row: its window destroyed, its
// process killed, or a handle that names no window. Every preview process ends, and none
// is left behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "previewhostprocess.h"
#include "programcopy.h"
#include "xview.h"

#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The stand-in host process and its window, killed if asked.
class Host
{
public:
    bool start() { return process.start(); }
    xcb_window_t id() const { return process.window(); }
    bool destroyWindow() { return process.destroyWindow(); }

    bool kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::CrashExit;
    }

private:
    PreviewHostProcess process;
};

// Processes running the given executable, found by what /proc says they run.
QList<qint64> processesRunning(const QString &sProgram)
{
    QList<qint64> lPids;
    const QString sTarget = QFileInfo(sProgram).canonicalFilePath();
    for (const QString &sEntry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool bNumber = false;
        const qint64 iPid = sEntry.toLongLong(&bNumber);
        if (bNumber && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(sEntry)) == sTarget)
            lPids << iPid;
    }
    return lPids;
}

enum Stop { HostWindowDestroyed, HostProcessKilled, NoWindow };

} // namespace

Q_DECLARE_METATYPE(Stop)

class tst_PreviewCycles : public QObject
{
    Q_OBJECT

private slots:
    void startStopCycles_data();
    void startStopCycles();
};

// A hundred start/stop cycles in all, a third of them for each way the host can go.
void tst_PreviewCycles::startStopCycles_data()
{
    QTest::addColumn<Stop>("stop");
    QTest::addColumn<int>("iCycles");

    QTest::newRow("host window destroyed") << HostWindowDestroyed << 34;
    QTest::newRow("host process killed") << HostProcessKilled << 33;
    QTest::newRow("no window") << NoWindow << 33;
}

void tst_PreviewCycles::startStopCycles()
{
    QFETCH(Stop, stop);
    QFETCH(int, iCycles);
    XView xView;
    QVERIFY(!xcb_connection_has_error(xView.connection()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sProgram = copyProgram(dir.path());
    QVERIFY(!sProgram.isEmpty());

    QList<qint64> lPids;
    for (int i = 0; i < iCycles; ++i) {
        const QByteArray cycle = "cycle " + QByteArray::number(i);
        Host host;
        xcb_window_t window = xcb_generate_id(xView.connection());
        if (stop != NoWindow) {
            QVERIFY2(host.start(), cycle);
            window = host.id();
        }

        QProcess preview;
        preview.setProcessChannelMode(QProcess::ForwardedChannels);
        preview.start(sProgram, {QStringLiteral("/p"), QString::number(window)});
        QVERIFY2(preview.waitForStarted(10000), cycle);
        lPids << preview.processId();
        if (stop == NoWindow) {
            QVERIFY2(preview.waitForFinished(30000), cycle);
            QVERIFY2(preview.exitStatus() == QProcess::NormalExit && preview.exitCode() != 0, cycle);
            continue;
        }

        QVERIFY2(QTest::qWaitFor([&] { return xView.showsChild(window); }, 30000), cycle);
        if (stop == HostWindowDestroyed)
            QVERIFY2(host.destroyWindow(), cycle);
        else
            QVERIFY2(host.kill(), cycle);
        QVERIFY2(QTest::qWaitFor([&] { return !xView.exists(window); }, 10000), cycle);
        QVERIFY2(preview.waitForFinished(30000), cycle);
        QVERIFY2(preview.exitStatus() == QProcess::NormalExit && preview.exitCode() == 0,
                 cycle + ": exit code " + QByteArray::number(preview.exitCode()));
    }

    for (qint64 iPid : qAsConst(lPids))
        QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(iPid)) ||
                     QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(iPid)) !=
                         QFileInfo(sProgram).canonicalFilePath(),
                 qPrintable(QString::number(iPid)));
    QCOMPARE(processesRunning(sProgram), QList<qint64>());
}

QTEST_MAIN(tst_PreviewCycles)
#include "tst_previewcycles.moc"
