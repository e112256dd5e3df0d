#ifndef QVINIFORMAT_H
#define QVINIFORMAT_H

#include <QSettings>

class QIODevice;

// Files in QSettings' INI dialect (its lines, comments and sections; QvIniCodec does the keys and
// values), read and written so that a rewrite keeps the file's key order and key case and matches
// keys without regard to case, alike on every platform. QSettings still supplies the lock file,
// the atomic replace and the merge with what the file holds.
class QvIniFormat
{
public:
    // The format to open the settings file with; registered on first use.
    static QSettings::Format format();

    // Whether the lock file QSettings takes before it writes can be had: QSettings waits for
    // it without end, so one that can be neither taken nor cleared (a directory, say) hangs.
    static bool canLock(const QString &sFile);

    static bool read(QIODevice &device, QSettings::SettingsMap &map);
    // Keys already in the file stay where they are, spelled as they are there; new keys
    // follow, the flag settings first in their own order.
    static bool write(QIODevice &device, const QSettings::SettingsMap &map);
};

#endif // QVINIFORMAT_H
