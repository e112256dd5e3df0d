#ifndef QTFLAG_H
#define QTFLAG_H

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QScopedPointer>
#include <QString>
#include <QSurfaceFormat>

class QCamera;
class QCameraImageCapture;
class QImage;
class QOpenGLTexture;
class QvFlag;
class QvMaterial;

// The OpenGL view that draws one waving, lit, textured flag.
class QtFlag : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtFlag(QWidget *parent = nullptr);
    ~QtFlag() override;

    // The format every view asks of its context.
    static QSurfaceFormat viewFormat();

    QString filename() const;
    bool isCameraAvailable() const;
    bool useCamera() const;
    bool contour() const;
    QColor contourColor() const;
    int contourTolerance() const;
    void setContour(bool _bContour);
    void setContourColor(const QColor &_cContourColor);
    void setContourTolerance(int _iContourTolerance);
    double elapsed() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void loadTexture(const QString &_sFilename);
    void setUseCamera(bool _bUseCamera);
    void showFileTexture();

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    void updateProjection();
    // Chooses the settings file: beside the executable where this user can write there and
    // the folder is not the system's own, else the user's own, with the one beside the
    // executable as its starting point.
    void locateSettings();
    void loadSettings();
    void saveSettings();
    // Makes a texture from the image and puts it in place of the current one.
    void setTextureImage(const QImage &image);
    void stillCaptured(const QImage &still);

    QString sIniFile;
    // Read in place of sIniFile while that does not exist yet; empty when there is none.
    QString sSharedIniFile;
    bool bContour;
    bool bUseCamera;
    int iContourTolerance;
    QColor cContourColor;
    QString sFilename;
    QElapsedTimer tElapsed;
    double dElapsed;
    // The repaint timer: one for the view's whole life, restarted by each show.
    QBasicTimer tRepaint;
    // Whether initializeGL has made the texture since the last show.
    bool bTextureFresh;
    QScopedPointer<QCamera> pCamera;
    QScopedPointer<QCameraImageCapture> pImageCapture;
    QScopedPointer<QvFlag> pvFlag;
    QScopedPointer<QvMaterial> pMaterial;
    QScopedPointer<QOpenGLTexture> pTexture;
};

#endif // QTFLAG_H
