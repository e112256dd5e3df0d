#include "testcameracontrol.h"

#include <QMetaObject>

TestCameraControl::TestCameraControl(QObject *parent)
    : QCameraControl(parent)
    , eState(QCamera::UnloadedState)
    , eStatus(QCamera::UnloadedStatus)
    , eCaptureMode(QCamera::CaptureStillImage)
{
}

QCamera::State TestCameraControl::state() const
{
    return eState;
}

void TestCameraControl::setState(QCamera::State state)
{
    if (state == eState)
        return;
    eState = state;
    emit stateChanged(eState);
    switch (eState) {
    case QCamera::UnloadedState:
        setStatus(QCamera::UnloadedStatus);
        break;
    case QCamera::LoadedState:
        setStatus(QCamera::LoadedStatus);
        break;
    case QCamera::ActiveState:
        if (eStatus == QCamera::UnloadedStatus)
            setStatus(QCamera::LoadedStatus);
        setStatus(QCamera::StartingStatus);
        QMetaObject::invokeMethod(this, [this] {
            if (eState == QCamera::ActiveState)
                setStatus(QCamera::ActiveStatus);
        }, Qt::QueuedConnection);
        break;
    }
}

QCamera::Status TestCameraControl::status() const
{
    return eStatus;
}

QCamera::CaptureModes TestCameraControl::captureMode() const
{
    return eCaptureMode;
}

void TestCameraControl::setCaptureMode(QCamera::CaptureModes mode)
{
    if (mode == eCaptureMode || !isCaptureModeSupported(mode))
        return;
    eCaptureMode = mode;
    emit captureModeChanged(eCaptureMode);
}

bool TestCameraControl::isCaptureModeSupported(QCamera::CaptureModes mode) const
{
    return !(mode & QCamera::CaptureVideo);
}

bool TestCameraControl::canChangeProperty(PropertyChangeType, QCamera::Status) const
{
    return true;
}

void TestCameraControl::setStatus(QCamera::Status status)
{
    if (status == eStatus)
        return;
    eStatus = status;
    emit statusChanged(eStatus);
}
