#ifndef VEXILOPROCESS_H
#define VEXILOPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Copies the program's build folder, everything it needs, into the folder given; a settings file
// left there by someone's run is not part of the program.
bool copyProgramFolder(const QString &sTo);
// The visible windows of a process: its top-level ones, or the children of hParent.
QVector<HWND> processWindows(DWORD iProcess, HWND hParent = nullptr);

// Vexilo.scr run as Windows runs it, from a copy of its build folder that belongs to the test:
// the copy shows that the folder holds everything the program needs, and the settings file
// beside the copied executable is the test's own. Or an installed Vexilo.scr, run where it is.
class VexiloProcess
{
public:
    VexiloProcess();
    explicit VexiloProcess(const QString &sInstalled);
    ~VexiloProcess();

    // False when the folder could not be copied.
    bool isValid() const;
    QString folder() const;
    // Native path, as a Windows host names it.
    QString executable() const;
    QString settingsFile() const;
    // The empty folder it is started in.
    QString workingFolder() const;

    void start(const QStringList &lArguments);
    QProcess &process();
    bool isRunning() const;
    DWORD processId() const;
    // The visible windows of the running program: its top-level ones, or the children of hParent.
    QVector<HWND> windows(HWND hParent = nullptr) const;
    // Waits for the screensaver's one window to show and take the keyboard; null if it does not.
    HWND waitForScreensaver() const;
    // Ends the program if it still runs and waits for it.
    void kill();

private:
    QTemporaryDir copy;
    QTemporaryDir work;
    QProcess program;
    QString sExecutable;
    bool bValid;
};

#endif // VEXILOPROCESS_H
