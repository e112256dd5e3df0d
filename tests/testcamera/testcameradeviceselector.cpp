#include "testcameradeviceselector.h"

#include "testcameraservice.h"

TestCameraDeviceSelector::TestCameraDeviceSelector(QObject *parent)
    : QVideoDeviceSelectorControl(parent)
{
}

int TestCameraDeviceSelector::deviceCount() const
{
    return 1;
}

QString TestCameraDeviceSelector::deviceName(int index) const
{
    return index == 0 ? QString::fromLatin1(TestCameraService::deviceName()) : QString();
}

QString TestCameraDeviceSelector::deviceDescription(int index) const
{
    return index == 0 ? TestCameraService::deviceDescription() : QString();
}

int TestCameraDeviceSelector::defaultDevice() const
{
    return 0;
}

int TestCameraDeviceSelector::selectedDevice() const
{
    return 0;
}

void TestCameraDeviceSelector::setSelectedDevice(int)
{
}
