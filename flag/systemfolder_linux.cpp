// Linux has no system folder whose programs keep their settings apart: whether the program's
// folder is writable decides alone.
#include "systemfolder.h"

namespace SystemFolder {

bool contains(const QString &)
{
    return false;
}

} // namespace SystemFolder
