#include "qtflag.h"

#include "qvflag.h"
#include "qvmaterial.h"

#include <QCamera>
#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QOpenGLTexture>
#include <QSurfaceFormat>
#include <QtMath>

// The built-in image lives in this library; register it before the first view needs it.
static void initResources()
{
    static const bool bDone = [] {
        Q_INIT_RESOURCE(vexilo);
        return true;
    }();
    Q_UNUSED(bDone);
}

QtFlag::QtFlag(QWidget *parent)
    : QOpenGLWidget(parent)
    , bContour(false)
    , bUseCamera(false)
    , iContourTolerance(25)
    , cContourColor(Qt::green)
    , dElapsed(0.0)
    , bTextureFresh(false)
{
    initResources();
    tElapsed.start();

    setFormat(viewFormat());

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    pvFlag.reset(new QvFlag(this));
    pMaterial.reset(new QvMaterial(this));

    pCamera.reset(new QCamera(QCameraInfo::defaultCamera()));
    pImageCapture.reset(new QCameraImageCapture(pCamera.data()));
    pImageCapture->setCaptureDestination(QCameraImageCapture::CaptureToBuffer);
    connect(pImageCapture.data(), &QCameraImageCapture::imageCaptured, this,
            [this](int, const QImage &still) { stillCaptured(still); });

    locateSettings();
    loadSettings();
}

QtFlag::~QtFlag()
{
    pCamera->stop();
    saveSettings();

    // The texture and the cloth's buffers belong to this view's context.
    makeCurrent();
    pTexture.reset();
    pMaterial.reset();
    pvFlag.reset();
    doneCurrent();
}

QSurfaceFormat QtFlag::viewFormat()
{
    QSurfaceFormat surfaceFormat = QSurfaceFormat::defaultFormat();
    surfaceFormat.setSamples(4);
    // An opaque frame: with an alpha channel (the default on Windows) grabbed frames and
    // copied pictures come out premultiplied and see-through.
    surfaceFormat.setAlphaBufferSize(0);
    return surfaceFormat;
}

QString QtFlag::filename() const
{
    return sFilename;
}

bool QtFlag::isCameraAvailable() const
{
    return pCamera->status() != QCamera::UnavailableStatus;
}

bool QtFlag::useCamera() const
{
    return bUseCamera;
}

bool QtFlag::contour() const
{
    return bContour;
}

QColor QtFlag::contourColor() const
{
    return cContourColor;
}

int QtFlag::contourTolerance() const
{
    return iContourTolerance;
}

void QtFlag::setContour(bool _bContour)
{
    bContour = _bContour;
}

void QtFlag::setContourColor(const QColor &_cContourColor)
{
    cContourColor = _cContourColor;
}

void QtFlag::setContourTolerance(int _iContourTolerance)
{
    iContourTolerance = _iContourTolerance;
}

double QtFlag::elapsed() const
{
    return dElapsed;
}

void QtFlag::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}

QSize QtFlag::minimumSizeHint() const
{
    return QSize(logicalDpiX() * 3 / 2, logicalDpiY());
}

QSize QtFlag::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}

void QtFlag::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    if (bUseCamera) {
        pCamera->start();
    } else if (bTextureFresh || !pTexture) {
        // The texture was made for this show a moment ago, or will be once there is a context.
        pCamera->stop();
    } else {
        showFileTexture();
    }
    bTextureFresh = false;
    // A window is shown again each time it is restored; restarting keeps one timer, so a
    // restored dialog draws no faster than a new one.
    tRepaint.start(25, Qt::PreciseTimer, this);
}

void QtFlag::initializeGL()
{
    QOpenGLWidget::initializeGL();
    initializeOpenGLFunctions();

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    ::glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);

    pvFlag->initialize();
    pMaterial->setMaterial(8);
    // One texture at start: the file's, which stays until the first still with the camera on.
    loadTexture(sFilename);
    bTextureFresh = true;
    if (bUseCamera)
        pCamera->start();
    else
        pCamera->stop();
    updateProjection();
}

void QtFlag::resizeGL(int w, int h)
{
    QOpenGLWidget::resizeGL(w, h);
    glViewport(0, 0, w, h);
    updateProjection();
}

void QtFlag::updateProjection()
{
    const double w = width();
    const double h = height();
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    const double top = (h * 0.1) / w;
    ::glFrustum(-0.1, 0.1, -top, top, 0.1, 1000000.0);
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
    ::glTranslated(0.0, 0.0, -1.4);
}

void QtFlag::paintGL()
{
    QOpenGLWidget::paintGL();
    dElapsed = double(tElapsed.elapsed());

    // An opaque picture on every window system: black with alpha 1 everywhere, and no fragment
    // writes alpha after that. Wayland's windows keep an alpha channel whatever format the view
    // asks for, and show the desktop through any pixel below 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

    ::glPushMatrix();
    ::glTranslated(qCos(0.0001 * dElapsed), 0.0, 0.0);
    if (bUseCamera)
        pImageCapture->capture(QString());
    if (pTexture)
        pTexture->bind();
    pvFlag->draw();
    ::glPopMatrix();
    // Qt's own work in this context (resolving the samples, say) writes every channel.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}
