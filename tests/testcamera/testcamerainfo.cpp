#include "testcamerainfo.h"

TestCameraInfo::TestCameraInfo(QObject *parent)
    : QCameraInfoControl(parent)
{
}

QCamera::Position TestCameraInfo::cameraPosition(const QString &) const
{
    return QCamera::UnspecifiedPosition;
}

int TestCameraInfo::cameraOrientation(const QString &) const
{
    return 0;
}
