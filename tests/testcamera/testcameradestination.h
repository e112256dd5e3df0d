#ifndef TESTCAMERADESTINATION_H
#define TESTCAMERADESTINATION_H

#include <QCameraCaptureDestinationControl>
#include <QCameraImageCapture>

// Where stills go. As with real cameras the default is a file; a still is delivered in
// memory only when the buffer destination alone is chosen.
class TestCameraDestination : public QCameraCaptureDestinationControl
{
    Q_OBJECT

public:
    explicit TestCameraDestination(QObject *parent);

    bool isCaptureDestinationSupported(QCameraImageCapture::CaptureDestinations destination) const override;
    QCameraImageCapture::CaptureDestinations captureDestination() const override;
    void setCaptureDestination(QCameraImageCapture::CaptureDestinations destination) override;

private:
    QCameraImageCapture::CaptureDestinations eDestination;
};

#endif // TESTCAMERADESTINATION_H
