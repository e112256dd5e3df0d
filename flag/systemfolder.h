#ifndef SYSTEMFOLDER_H
#define SYSTEMFOLDER_H

#include <QString>
#include <QStringList>

// Where the operating system keeps its own programs; one implementation per platform.
namespace SystemFolder {

// True for the system's own folder and any folder below it: a program there serves every user,
// so each keeps settings of their own, even where the program may write beside itself.
bool contains(const QString &sFolder);

// The folders, most important first, where an administrator keeps every user's default
// settings in a folder named after the program; empty where the system has none.
QStringList defaultsFolders();

} // namespace SystemFolder

#endif // SYSTEMFOLDER_H
