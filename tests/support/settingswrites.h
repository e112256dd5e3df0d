#ifndef SETTINGSWRITES_H
#define SETTINGSWRITES_H

#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// Counts the writes of the settings file Vexilo.ini in a folder: a new file renamed over it, a
// new file linked in under the name where there was none, or a write in place (also the one of
// a program that creates the file by opening it). An open for writing without a change, as for
// locking, does not count.
class SettingsWrites
{
public:
    explicit SettingsWrites(const QString &sDirectory)
        : iWatch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (iWatch >= 0
            && inotify_add_watch(iWatch, QFile::encodeName(sDirectory).constData(),
                                 IN_CREATE | IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MOVED_TO) < 0) {
            ::close(iWatch);
            iWatch = -1;
        }
    }
    ~SettingsWrites()
    {
        if (iWatch >= 0)
            ::close(iWatch);
    }
    SettingsWrites(const SettingsWrites &) = delete;
    SettingsWrites &operator=(const SettingsWrites &) = delete;

    bool isValid() const { return iWatch >= 0; }

    // Forgets the writes seen so far.
    void reset()
    {
        count();
        iWrites = 0;
        bModified = false;
        bCreated = false;
        bCreating = false;
    }

    int count()
    {
        alignas(inotify_event) char acBuffer[4096];
        ssize_t iRead;
        while ((iRead = ::read(iWatch, acBuffer, sizeof acBuffer)) > 0) {
            for (char *p = acBuffer; p < acBuffer + iRead;) {
                const inotify_event *pEvent = reinterpret_cast<const inotify_event *>(p);
                p += sizeof(inotify_event) + pEvent->len;
                if (!pEvent->len || std::strcmp(pEvent->name, "Vexilo.ini") != 0)
                    continue;
                // A new file under the name is one write. Linked in, it shows IN_CREATE alone;
                // opened into being, IN_CREATE and at once IN_OPEN, and what that open writes
                // belongs to the same write.
                if (pEvent->mask & IN_CREATE) {
                    ++iWrites;
                    bCreated = true;
                    continue;
                }
                if ((pEvent->mask & IN_OPEN) && bCreated)
                    bCreating = true;
                bCreated = false;
                if ((pEvent->mask & IN_MODIFY) && !bCreating)
                    bModified = true;
                if ((pEvent->mask & IN_MOVED_TO) || ((pEvent->mask & IN_CLOSE_WRITE) && bModified))
                    ++iWrites;
                if (pEvent->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                    bModified = false;
                    bCreating = false;
                }
            }
        }
        return iWrites;
    }

    // Waits until the file has been written iCount times.
    bool waitFor(int iCount, int iTimeout)
    {
        QDeadlineTimer deadline(iTimeout);
        while (count() < iCount) {
            pollfd watch = {iWatch, POLLIN, 0};
            if (deadline.hasExpired() || ::poll(&watch, 1, int(deadline.remainingTime())) <= 0)
                return count() >= iCount;
        }
        return true;
    }

private:
    int iWatch;
    int iWrites = 0;
    bool bModified = false;
    bool bCreated = false;  // the last event was the file's creation
    bool bCreating = false; // the open that created the file is still open
};

#endif // SETTINGSWRITES_H
