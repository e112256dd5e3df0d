#include "testcameradestination.h"

TestCameraDestination::TestCameraDestination(QObject *parent)
    : QCameraCaptureDestinationControl(parent)
    , eDestination(QCameraImageCapture::CaptureToFile)
{
}

bool TestCameraDestination::isCaptureDestinationSupported(QCameraImageCapture::CaptureDestinations destination) const
{
    return destination != 0;
}

QCameraImageCapture::CaptureDestinations TestCameraDestination::captureDestination() const
{
    return eDestination;
}

void TestCameraDestination::setCaptureDestination(QCameraImageCapture::CaptureDestinations destination)
{
    if (destination == eDestination || !isCaptureDestinationSupported(destination))
        return;
    eDestination = destination;
    emit captureDestinationChanged(eDestination);
}
