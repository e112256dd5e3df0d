#ifndef QVAUTOSTART_H
#define QVAUTOSTART_H

#include <QString>

// The watcher as part of the user's sessions: the XDG autostart entry that runs it at each
// login, and the one that runs in this session now.
class QvAutostart
{
public:
    explicit QvAutostart(const QString &sWatcherProgram);

    // Writes the entry and starts the watcher for this session in place of any that runs; the
    // empty text when both worked, else what failed.
    QString enable(double dMinutes);
    // Removes the entry and ends the running watcher; what was there, in sentences.
    QString disable();

    QString entryPath() const;

private:
    // Ends the session's watcher, which ends its Vexilo first; whether one ran.
    bool endWatcher(QString &sError);

    QString sWatcherProgram;
};

#endif // QVAUTOSTART_H
