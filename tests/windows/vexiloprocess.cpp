#include "vexiloprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

bool copyFolder(const QString &sFrom, const QString &sTo)
{
    QDirIterator it(sFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sSource = it.next();
        // A settings file left by someone's run of the build folder is not part of the program.
        if (it.fileName().compare(QLatin1String("Vexilo.ini"), Qt::CaseInsensitive) == 0)
            continue;
        const QString sTarget = sTo + QLatin1Char('/') + QDir(sFrom).relativeFilePath(sSource);
        if (!QDir().mkpath(QFileInfo(sTarget).path()) || !QFile::copy(sSource, sTarget))
            return false;
    }
    return true;
}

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

VexiloProcess::VexiloProcess()
    : sExecutable(copy.filePath(QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).fileName()))
    , bValid(copy.isValid() && work.isValid()
             && copyFolder(QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).absolutePath(), copy.path()))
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
    Search search{processId(), {}};
    if (search.iProcess == 0)
        return search.vFound;
    if (hParent)
        EnumChildWindows(hParent, collect, reinterpret_cast<LPARAM>(&search));
    else
        EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.vFound;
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
