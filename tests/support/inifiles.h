#ifndef INIFILES_H
#define INIFILES_H

// Settings files: written and read through QSettings in a given format, for comparing this
// program's INI dialect with Qt's own QSettings::IniFormat, and the file a first run writes.
#include "filebytes.h"

#include <QByteArray>
#include <QDebug>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>

class IniFiles
{
public:
    bool isValid() const { return directory.isValid(); }

    // Every file gets a name of its own: QSettings caches what it read under the file name.
    QString freshPath() { return directory.filePath(QStringLiteral("file%1.ini").arg(++iFiles)); }

    QByteArray writtenBy(QSettings::Format format, const QVariantMap &values, const QByteArray &before = QByteArray())
    {
        const QString path = freshPath();
        if (!before.isNull() && !store(path, before))
            return "(not stored)";
        {
            QSettings settings(path, format);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        return contents(path);
    }

    QVariantMap readBy(QSettings::Format format, const QByteArray &bytes)
    {
        const QString path = freshPath();
        QVariantMap map;
        if (!store(path, bytes))
            return map;
        QSettings settings(path, format);
        for (const QString &key : settings.allKeys()) {
            if (!key.isEmpty()) // no value() for it
                map.insert(key, settings.value(key));
        }
        return map;
    }

private:
    QTemporaryDir directory;
    int iFiles = 0;
};

// Maps compared as text, so that a failure shows them. A list with an item in the
// "@String()" form reads back as a variant list, with QSettings' own reader too.
inline QString dump(QVariantMap map)
{
    for (QVariant &value : map) {
        const QVariantList items = value.toList();
        if (value.userType() == QMetaType::QVariantList
            && std::all_of(items.cbegin(), items.cend(),
                           [](const QVariant &item) { return item.userType() == QMetaType::QString; }))
            value = value.toStringList();
    }
    QString text;
    QDebug(&text) << map;
    return text;
}

// Expected file text with the line ends this platform writes.
inline QByteArray native(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

// The settings file a first run writes, with no file before it.
inline QByteArray firstRunFile()
{
    return native("[General]\n"
                  "Filename=\n"
                  "UseCamera=false\n"
                  "Contour=false\n"
                  "ContourColor=#00ff00\n"
                  "ContourTolerance=25\n");
}

#endif // INIFILES_H
