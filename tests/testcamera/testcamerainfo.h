#ifndef TESTCAMERAINFO_H
#define TESTCAMERAINFO_H

#include <QCameraInfoControl>

class TestCameraInfo : public QCameraInfoControl
{
    Q_OBJECT

public:
    explicit TestCameraInfo(QObject *parent);

    QCamera::Position cameraPosition(const QString &deviceName) const override;
    int cameraOrientation(const QString &deviceName) const override;
};

#endif // TESTCAMERAINFO_H
