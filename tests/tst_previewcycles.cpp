// The preview under a host that misbehaves, many times in a row: its window destroyed, its
// process killed, or a handle that names no window. Every preview process ends, and none
// is left behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "xview.h"

#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The stand-in host process and its window.
class Host
{
public:
    ~Host()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    bool start()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).dir().filePath(QStringLiteral("previewhost")), QStringList());
        window = xcb_window_t(readLine().trimmed().toUInt());
        return window != 0;
    }

    xcb_window_t id() const { return window; }

    bool destroyWindow()
    {
        process.write("destroy\n");
        return readLine().trimmed() == "ok";
    }

    bool kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::CrashExit;
    }

private:
    QByteArray readLine()
    {
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return process.readLine();
    }

    QProcess process;
    xcb_window_t window = 0;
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
    const QString sProgram = dir.filePath(QStringLiteral("Vexilo.scr"));
    QVERIFY(QFile::copy(QStringLiteral(VEXILO_EXECUTABLE), sProgram));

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
