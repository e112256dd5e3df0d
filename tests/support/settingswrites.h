#ifndef SETTINGSWRITES_H
#define SETTINGSWRITES_H

#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// Counts the writes of the settings file Vexilo.ini in a folder: a new file renamed over it,
// or a write in place. The settings class also opens the file for writing just to lock it;
// such an open without a change does not count.
class SettingsWrites
{
public:
    explicit SettingsWrites(const QString &sDirectory)
        : iWatch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (iWatch >= 0
            && inotify_add_watch(iWatch, QFile::encodeName(sDirectory).constData(),
                                 IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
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
                if (pEvent->mask & IN_MODIFY)
                    bModified = true;
                if ((pEvent->mask & IN_MOVED_TO) || ((pEvent->mask & IN_CLOSE_WRITE) && bModified))
                    ++iWrites;
                if (pEvent->mask & IN_CLOSE_WRITE)
                    bModified = false;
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
};

#endif // SETTINGSWRITES_H
