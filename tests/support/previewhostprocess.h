#ifndef PREVIEWHOSTPROCESS_H
#define PREVIEWHOSTPROCESS_H

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// The stand-in preview host (tests/tools/previewhost) in a process of its own, spoken to in its
// line protocol: it prints its window's id on the first line, then "ok" for each command.
class PreviewHostProcess
{
public:
    PreviewHostProcess() = default;
    PreviewHostProcess(const PreviewHostProcess &) = delete;
    PreviewHostProcess &operator=(const PreviewHostProcess &) = delete;
    ~PreviewHostProcess()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        quit();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }

    // Starts the host with a window whose client area has the given size; false if it gave no
    // window id.
    bool start(const QSize &size = QSize(152, 112))
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).dir().filePath(QStringLiteral("previewhost")),
                      {QString::number(size.width()), QString::number(size.height())});
        iWindow = readLine().trimmed().toUInt();
        return iWindow != 0;
    }

    // The X window id of the host's window.
    quint32 window() const { return iWindow; }
    bool isRunning() const { return process.state() != QProcess::NotRunning; }
    qint64 processId() const { return process.processId(); }

    bool resize(const QSize &size)
    {
        return command("resize " + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height()));
    }
    // The window goes; the process stays.
    bool destroyWindow() { return command("destroy"); }
    // The end of its input ends the host, and its window with it.
    void quit() { process.closeWriteChannel(); }
    bool waitForFinished(int iTimeout) { return process.waitForFinished(iTimeout); }
    QProcess::ExitStatus exitStatus() const { return process.exitStatus(); }

private:
    QByteArray readLine()
    {
        while (!process.canReadLine() && process.waitForReadyRead(30000)) {
        }
        return process.readLine();
    }

    bool command(const QByteArray &command)
    {
        process.write(command + '\n');
        return readLine().trimmed() == "ok";
    }

    QProcess process;
    quint32 iWindow = 0;
};

#endif // PREVIEWHOSTPROCESS_H
