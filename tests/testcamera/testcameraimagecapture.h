#ifndef TESTCAMERAIMAGECAPTURE_H
#define TESTCAMERAIMAGECAPTURE_H

#include <QCameraImageCaptureControl>
#include <QImage>
#include <QSize>
#include <QString>

class TestCameraControl;
class TestCameraDestination;

// Takes synthetic stills. One still at a time, and only while the camera is active:
// any other request is refused with an error, as a real camera stack does. Stills are
// delivered on the thread of the control, from the event loop, never inside capture().
//
// Read at every request, so a test can change them between stills:
//   VEXILO_TESTCAMERA_SIZE    the still size, "640x480" when unset;
//   VEXILO_TESTCAMERA_PAUSED  when set to anything but "0", the camera takes no still;
//   VEXILO_TESTCAMERA_LATE    when set to anything but "0", a still already asked for is
//                             delivered even when the camera stops before it comes, as a
//                             stack that queues its stills does.
class TestCameraImageCapture : public QCameraImageCaptureControl
{
    Q_OBJECT

public:
    TestCameraImageCapture(TestCameraControl *camera, TestCameraDestination *destination, QObject *parent);

    bool isReadyForCapture() const override;
    QCameraImageCapture::DriveMode driveMode() const override;
    void setDriveMode(QCameraImageCapture::DriveMode mode) override;
    int capture(const QString &fileName) override;
    void cancelCapture() override;

    // Blocks of red and blue whose columns move sideways from one still to the next.
    static QImage still(int number, const QSize &size);

private:
    void deliver(int id, const QString &fileName);
    void updateReady();

    TestCameraControl *pCamera;
    TestCameraDestination *pDestination;
    int iLastId;
    int iPending;
    int iStills;
    bool bReady;
};

#endif // TESTCAMERAIMAGECAPTURE_H
