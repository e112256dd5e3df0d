#ifndef ICONART_H
#define ICONART_H

#include <QImage>
#include <QString>
#include <QVector>

// The program's icon: a small flag waving from a pole, drawn at each size on
// its own so that the small sizes stay crisp, and the .ico file that holds them.
namespace IconArt {

// The sizes the icon file carries, largest first.
QVector<int> sizes();

// The icon at size x size pixels, 32-bit with alpha.
QImage draw(int iSize);

// Writes every size into one .ico file: 256 as PNG, the others as 32-bit bitmaps.
bool writeIco(const QString &sPath);

} // namespace IconArt

#endif // ICONART_H
