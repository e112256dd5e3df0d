// The flag view's camera still handler.
#include "qtflag.h"

#include "qtrunnablecontour.h"

#include <QImage>
#include <QThreadPool>

void QtFlag::stillCaptured(const QImage &still)
{
    // A still asked for before the camera went off can come after the file image is back;
    // the picture the user turned off does not return.
    if (!bUseCamera)
        return;
    if (!bContour) {
        setTextureImage(still);
        return;
    }
    // The task writes the copy, whose pixels part from the still at its first write.
    QImage imageOut = still;
    const int iHeight = still.height();
    QThreadPool *pPool = new QThreadPool(this);
    pPool->start(new QtRunnableContour(still, &imageOut, cContourColor, iContourTolerance, 0, iHeight), 0);
    // Nothing else touches the images while the GUI thread waits here, so they need no lock.
    pPool->waitForDone(-1);
    setTextureImage(imageOut);
    delete pPool;
}
