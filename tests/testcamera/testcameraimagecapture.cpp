#include "testcameraimagecapture.h"

#include "testcameracontrol.h"
#include "testcameradestination.h"

#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <QVector>
#include <QVideoFrame>

#include <cstring>

namespace {

bool isSet(const char *pcName)
{
    const QByteArray sValue = qgetenv(pcName);
    return !sValue.isEmpty() && sValue != "0";
}

bool paused()
{
    return isSet("VEXILO_TESTCAMERA_PAUSED");
}

QSize stillSize()
{
    const QList<QByteArray> parts = qgetenv("VEXILO_TESTCAMERA_SIZE").split('x');
    if (parts.size() == 2) {
        const QSize size(parts.at(0).toInt(), parts.at(1).toInt());
        if (!size.isEmpty())
            return size;
    }
    return QSize(640, 480);
}

} // namespace

TestCameraImageCapture::TestCameraImageCapture(TestCameraControl *camera, TestCameraDestination *destination,
                                               QObject *parent)
    : QCameraImageCaptureControl(parent)
    , pCamera(camera)
    , pDestination(destination)
    , iLastId(0)
    , iPending(0)
    , iStills(0)
    , bReady(false)
{
    connect(pCamera, &TestCameraControl::statusChanged, this, [this](QCamera::Status status) {
        if (status != QCamera::ActiveStatus && !isSet("VEXILO_TESTCAMERA_LATE"))
            iPending = 0;
        updateReady();
    });
}

bool TestCameraImageCapture::isReadyForCapture() const
{
    return pCamera->status() == QCamera::ActiveStatus && iPending == 0 && !paused();
}

QCameraImageCapture::DriveMode TestCameraImageCapture::driveMode() const
{
    return QCameraImageCapture::SingleImageCapture;
}

void TestCameraImageCapture::setDriveMode(QCameraImageCapture::DriveMode)
{
}

int TestCameraImageCapture::capture(const QString &fileName)
{
    if (!isReadyForCapture()) {
        emit error(-1, QCameraImageCapture::NotReadyError, QStringLiteral("Camera is not ready"));
        return -1;
    }
    const int id = ++iLastId;
    iPending = id;
    updateReady();
    QMetaObject::invokeMethod(this, [this, id, fileName] { deliver(id, fileName); }, Qt::QueuedConnection);
    return id;
}

void TestCameraImageCapture::cancelCapture()
{
    iPending = 0;
    updateReady();
}

QImage TestCameraImageCapture::still(int number, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const int iWidth = size.width();
    const int iBlockWidth = qMax(1, iWidth / 8);
    const int iBlockHeight = qMax(1, size.height() / 6);
    const int iShift = number * qMax(1, iBlockWidth / 4) % (2 * iBlockWidth);
    QVector<QRgb> rows[2];
    for (int k = 0; k < 2; ++k) {
        rows[k].resize(iWidth);
        for (int x = 0; x < iWidth; ++x)
            rows[k][x] = ((x + iShift) / iBlockWidth + k) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    }
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), rows[(y / iBlockHeight) % 2].constData(), size_t(iWidth) * 4);
    return image;
}

void TestCameraImageCapture::deliver(int id, const QString &fileName)
{
    if (id != iPending)
        return;
    iPending = 0;
    const QImage image = still(iStills++, stillSize());
    emit imageExposed(id);
    emit imageCaptured(id, image);
    const QCameraImageCapture::CaptureDestinations destination = pDestination->captureDestination();
    if (destination & QCameraImageCapture::CaptureToBuffer)
        emit imageAvailable(id, QVideoFrame(image));
    if (destination & QCameraImageCapture::CaptureToFile) {
        // Where a real camera stack puts a still that is given no file name.
        QString sPath = fileName;
        if (sPath.isEmpty()) {
            const QDir pictures(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
            pictures.mkpath(QStringLiteral("."));
            sPath = pictures.filePath(QStringLiteral("IMG_%1.jpg").arg(id, 4, 10, QLatin1Char('0')));
        }
        if (image.save(sPath))
            emit imageSaved(id, sPath);
    }
    updateReady();
}

void TestCameraImageCapture::updateReady()
{
    const bool bNow = isReadyForCapture();
    if (bNow == bReady)
        return;
    bReady = bNow;
    emit readyForCaptureChanged(bReady);
}
