#ifndef SYSTEMFOLDER_H
#define SYSTEMFOLDER_H

#include <QString>

// Where the operating system keeps its own programs; one implementation per platform.
namespace SystemFolder {

// True for the system's own folder and any folder below it: a program there serves every user,
// so each keeps settings of their own, even where the program may write beside itself.
bool contains(const QString &sFolder);

} // namespace SystemFolder

#endif // SYSTEMFOLDER_H
