#include "vexiloprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

struct Search
{
    DWORD iProcess;
    QVector<HWND> vFound;
};

BOOL CALLBACK collect(HWND hWindow, LPARAM lSearch)
{
    Search *pSearch = reinterpret_cast<Search *>(lSearch);
    DWORD iProcess = 0;
    GetWindowThreadProcessId(hWindow, &iProcess);
    if (iProcess == pSearch->iProcess && IsWindowVisible(hWindow))
        pSearch->vFound << hWindow;
    return TRUE;
}

} // namespace

bool copyProgramFolder(const QString &sTo)
{
    const QString sFrom = QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).absolutePath();
    QDirIterator it(sFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sSource = it.next();
        if (it.fileName().compare(QLatin1String("Vexilo.ini"), Qt::CaseInsensitive) == 0)
            continue;
        const QString sTarget = sTo + QLatin1Char('/') + QDir(sFrom).relativeFilePath(sSource);
        if (!QDir().mkpath(QFileInfo(sTarget).path()) || !QFile::copy(sSource, sTarget))
            return false;
    }
    return true;
}

QVector<HWND> processWindows(DWORD iProcess, HWND hParent)
{
    Search search{iProcess, {}};
    if (iProcess == 0)
        return search.vFound;
    if (hParent)
        EnumChildWindows(hParent, collect, reinterpret_cast<LPARAM>(&search));
    else
        EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.vFound;
}

VexiloProcess::VexiloProcess()
    : sExecutable(copy.filePath(QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).fileName()))
    , bValid(copy.isValid() && work.isValid()
             && copyProgramFolder(copy.path()))
{
}

VexiloProcess::VexiloProcess(const QString &sInstalled)
    : sExecutable(QFileInfo(sInstalled).absoluteFilePath())
    , bValid(work.isValid())
{
}

VexiloProcess::~VexiloProcess()
{
    kill();
}

bool VexiloProcess::isValid() const
{
    return bValid && QFile::exists(executable());
}

QString VexiloProcess::folder() const
{
    return QFileInfo(sExecutable).absolutePath();
}

QString VexiloProcess::executable() const
{
    return QDir::toNativeSeparators(sExecutable);
}

QString VexiloProcess::settingsFile() const
{
    return folder() + QStringLiteral("/Vexilo.ini");
}

QString VexiloProcess::workingFolder() const
{
    return work.path();
}

void VexiloProcess::start(const QStringList &lArguments)
{
    // Started elsewhere than its folder, as the host starts it.
    program.setWorkingDirectory(work.path());
    program.start(executable(), lArguments);
    program.waitForStarted(30000);
}

QProcess &VexiloProcess::process()
{
    return program;
}

bool VexiloProcess::isRunning() const
{
    return program.state() != QProcess::NotRunning;
}

DWORD VexiloProcess::processId() const
{
    return DWORD(program.processId());
}

QVector<HWND> VexiloProcess::windows(HWND hParent) const
{
    return processWindows(processId(), hParent);
}

HWND VexiloProcess::waitForScreensaver() const
{
    const auto shown = [this]() {
        const QVector<HWND> vWindows = windows();
        return vWindows.size() == 1 && GetForegroundWindow() == vWindows.first();
    };
    return QTest::qWaitFor(shown, 60000) ? windows().first() : nullptr;
}

void VexiloProcess::kill()
{
    if (!isRunning())
        return;
    program.kill();
    program.waitForFinished(30000);
}
