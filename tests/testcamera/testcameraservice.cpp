#include "testcameraservice.h"

#include "testcameracontrol.h"
#include "testcameradestination.h"
#include "testcameradeviceselector.h"
#include "testcameraimagecapture.h"
#include "testcamerainfo.h"

#include <QCameraCaptureDestinationControl>
#include <QCameraControl>
#include <QCameraImageCaptureControl>
#include <QCameraInfoControl>
#include <QVideoDeviceSelectorControl>

TestCameraService::TestCameraService()
    : QMediaService(nullptr)
    , pCamera(new TestCameraControl(this))
    , pDestination(new TestCameraDestination(this))
    , pImageCapture(new TestCameraImageCapture(pCamera, pDestination, this))
    , pDeviceSelector(new TestCameraDeviceSelector(this))
    , pInfo(new TestCameraInfo(this))
{
}

QMediaControl *TestCameraService::requestControl(const char *name)
{
    if (qstrcmp(name, QCameraControl_iid) == 0)
        return pCamera;
    if (qstrcmp(name, QCameraCaptureDestinationControl_iid) == 0)
        return pDestination;
    if (qstrcmp(name, QCameraImageCaptureControl_iid) == 0)
        return pImageCapture;
    if (qstrcmp(name, QVideoDeviceSelectorControl_iid) == 0)
        return pDeviceSelector;
    if (qstrcmp(name, QCameraInfoControl_iid) == 0)
        return pInfo;
    return nullptr;
}

void TestCameraService::releaseControl(QMediaControl *)
{
}

QByteArray TestCameraService::deviceName()
{
    return QByteArrayLiteral("vexilo-test-camera");
}

QString TestCameraService::deviceDescription()
{
    return QStringLiteral("Vexilo test camera");
}
