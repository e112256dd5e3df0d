#ifndef GROUPTITLE_H
#define GROUPTITLE_H

#include <QString>

// The title of the dialogs' group boxes: the application's name up to its first
// dot, with one space on each side, so that "Vexilo.scr" gives " Vexilo ".
QString groupTitle(const QString &sApplicationName);
QString groupTitle();

#endif // GROUPTITLE_H
