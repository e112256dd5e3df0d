#ifndef TESTCAMERACONTROL_H
#define TESTCAMERACONTROL_H

#include <QCamera>
#include <QCameraControl>

// The camera's state machine. Like a real device it becomes active some time after
// it is asked to start (here: on the next turn of the event loop), not at once.
class TestCameraControl : public QCameraControl
{
    Q_OBJECT

public:
    explicit TestCameraControl(QObject *parent);

    QCamera::State state() const override;
    void setState(QCamera::State state) override;
    QCamera::Status status() const override;
    QCamera::CaptureModes captureMode() const override;
    void setCaptureMode(QCamera::CaptureModes mode) override;
    bool isCaptureModeSupported(QCamera::CaptureModes mode) const override;
    bool canChangeProperty(PropertyChangeType changeType, QCamera::Status status) const override;

private:
    void setStatus(QCamera::Status status);

    QCamera::State eState;
    QCamera::Status eStatus;
    QCamera::CaptureModes eCaptureMode;
};

#endif // TESTCAMERACONTROL_H
