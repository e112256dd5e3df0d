#ifndef FILEBYTES_H
#define FILEBYTES_H

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIODevice>
#include <QMap>
#include <QString>

// A file's bytes, or a marker that no file content can be mistaken for.
inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Writes the bytes as the whole file; false if any of them did not get there.
inline bool store(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file and folder under a folder, each file with a digest of its bytes: equal snapshots
// mean nothing there was added, removed or changed.
inline QMap<QString, QByteArray> folderSnapshot(const QString &sFolder)
{
    QMap<QString, QByteArray> mFiles;
    QDirIterator it(sFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sPath = it.next();
        mFiles.insert(sPath, it.fileInfo().isDir() ? QByteArray("(folder)")
                                                   : QCryptographicHash::hash(contents(sPath), QCryptographicHash::Sha1));
    }
    return mFiles;
}

#endif // FILEBYTES_H
