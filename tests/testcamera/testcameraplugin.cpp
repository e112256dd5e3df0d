#include "testcameraplugin.h"

#include "testcameraservice.h"

#include <QMediaService>

QMediaService *TestCameraPlugin::create(const QString &key)
{
    if (key == QLatin1String(Q_MEDIASERVICE_CAMERA))
        return new TestCameraService;
    return nullptr;
}

void TestCameraPlugin::release(QMediaService *service)
{
    delete service;
}

QList<QByteArray> TestCameraPlugin::devices(const QByteArray &service) const
{
    if (service == Q_MEDIASERVICE_CAMERA)
        return { TestCameraService::deviceName() };
    return {};
}

QString TestCameraPlugin::deviceDescription(const QByteArray &service, const QByteArray &device)
{
    if (service == Q_MEDIASERVICE_CAMERA && device == TestCameraService::deviceName())
        return TestCameraService::deviceDescription();
    return QString();
}

QByteArray TestCameraPlugin::defaultDevice(const QByteArray &service) const
{
    if (service == Q_MEDIASERVICE_CAMERA)
        return TestCameraService::deviceName();
    return QByteArray();
}

QCamera::Position TestCameraPlugin::cameraPosition(const QByteArray &) const
{
    return QCamera::UnspecifiedPosition;
}

int TestCameraPlugin::cameraOrientation(const QByteArray &) const
{
    return 0;
}
