// The flag view's camera still handler.
#include "qtflag.h"

#include "qtrunnablecontour.h"

#include <QImage>
#include <QThreadPool>

void QtFlag::stillCaptured(const QImage &still)
{
    if (!bContour) {
        setTextureImage(still);
        return;
    }
    QImage imageOut = still;
    const int iHeight = still.height();
    QThreadPool *pPool = new QThreadPool(this);
    pPool->start(new QtRunnableContour(still, &imageOut, cContourColor, iContourTolerance, 0, iHeight), 0);
    pPool->waitForDone(-1);
    setTextureImage(imageOut);
    delete pPool;
}
