#ifndef PROGRAMCOPY_H
#define PROGRAMCOPY_H

#include <QDir>
#include <QFile>
#include <QString>

// Copies the program under test into a folder of the test's own, as Vexilo.scr, so that the
// settings file beside it is the test's alone. The copy's path, or an empty text if it failed.
inline QString copyProgram(const QString &sFolder)
{
    const QString sProgram = QDir(sFolder).filePath(QStringLiteral("Vexilo.scr"));
    return QFile::copy(QStringLiteral(VEXILO_EXECUTABLE), sProgram) ? sProgram : QString();
}

#endif // PROGRAMCOPY_H
