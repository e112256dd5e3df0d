#ifndef TESTCAMERADEVICESELECTOR_H
#define TESTCAMERADEVICESELECTOR_H

#include <QVideoDeviceSelectorControl>

// Lists the one test device; QCamera counts a service without this control as missing.
class TestCameraDeviceSelector : public QVideoDeviceSelectorControl
{
    Q_OBJECT

public:
    explicit TestCameraDeviceSelector(QObject *parent);

    int deviceCount() const override;
    QString deviceName(int index) const override;
    QString deviceDescription(int index) const override;
    int defaultDevice() const override;
    int selectedDevice() const override;
    void setSelectedDevice(int index) override;
};

#endif // TESTCAMERADEVICESELECTOR_H
