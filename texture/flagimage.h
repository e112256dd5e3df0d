#ifndef FLAGIMAGE_H
#define FLAGIMAGE_H

#include <QImage>
#include <QString>

// Reads a picture file as photo viewers show it: turned as its EXIF orientation says, decoded
// no larger than iMaxSize on its longer side (a JPEG then decodes at a fraction of its size,
// never whole; 0 sets no limit), and with any transparent parts laid on white. A null image
// when the path names no readable picture.
QImage readFlagImage(const QString &sPath, int iMaxSize);

#endif // FLAGIMAGE_H
