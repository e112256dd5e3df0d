#ifndef TESTCAMERASERVICE_H
#define TESTCAMERASERVICE_H

#include <QByteArray>
#include <QMediaService>
#include <QString>

class TestCameraControl;
class TestCameraDestination;
class TestCameraDeviceSelector;
class TestCameraImageCapture;
class TestCameraInfo;

// One camera on the test device: the controls a QCamera and a QCameraImageCapture ask for.
class TestCameraService : public QMediaService
{
    Q_OBJECT

public:
    TestCameraService();

    QMediaControl *requestControl(const char *name) override;
    void releaseControl(QMediaControl *control) override;

    static QByteArray deviceName();
    static QString deviceDescription();

private:
    TestCameraControl *pCamera;
    TestCameraDestination *pDestination;
    TestCameraImageCapture *pImageCapture;
    TestCameraDeviceSelector *pDeviceSelector;
    TestCameraInfo *pInfo;
};

#endif // TESTCAMERASERVICE_H
