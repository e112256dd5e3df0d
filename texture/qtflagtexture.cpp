// The flag view's texture source: image file, built-in image, and the rule for
// making and replacing the texture.
#include "qtflag.h"

#include <QCamera>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>
#include <QSize>

namespace {

// Keeps the view's context current for the lifetime of the guard, unless it
// already was (inside initializeGL and paintGL).
class ContextGuard
{
public:
    explicit ContextGuard(QOpenGLWidget *view)
        : pView(view)
        , bMade(view->context() && QOpenGLContext::currentContext() != view->context())
    {
        if (bMade)
            pView->makeCurrent();
    }
    ~ContextGuard()
    {
        if (bMade)
            pView->doneCurrent();
    }
    bool isValid() const { return pView->context() && QOpenGLContext::currentContext() == pView->context(); }

private:
    QOpenGLWidget *pView;
    bool bMade;
};

// Only regular files are read: opening a FIFO waits for a writer for ever, and
// a device is no picture. Directories, symlink loops and names too long for
// the system fail the same test.
QImage readImage(const QString &sPath)
{
    QImage image;
    if (!sPath.isEmpty() && QFileInfo(sPath).isFile())
        image.load(sPath);
    return image;
}

// The built-in image, decoded once for the whole process; every view shares the pixels.
const QImage &builtInImage()
{
    static const QImage image(QStringLiteral(":/tex/flag1.png"));
    return image;
}

// An image larger than the implementation allows would give no texture at
// all; shrunk to fit, it still shows.
QImage fitTextureSize(const QImage &image, int iMaxSize)
{
    if (iMaxSize <= 0 || (image.width() <= iMaxSize && image.height() <= iMaxSize))
        return image;
    const double dScale = double(iMaxSize) / qMax(image.width(), image.height());
    const QSize size(qBound(1, qRound(image.width() * dScale), iMaxSize),
                     qBound(1, qRound(image.height() * dScale), iMaxSize));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void QtFlag::setTextureImage(const QImage &image)
{
    // A still that came out empty leaves the picture as it was.
    if (image.isNull())
        return;
    ContextGuard guard(this);
    if (!guard.isValid())
        return;
    GLint iMaxSize = 0;
    context()->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &iMaxSize);
    pTexture.reset(new QOpenGLTexture(fitTextureSize(image, iMaxSize), QOpenGLTexture::GenerateMipMaps));
    pTexture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
}

void QtFlag::loadTexture(const QString &_sFilename)
{
    QImage image = readImage(_sFilename);
    if (!image.isNull()) {
        sFilename = _sFilename;
    } else {
        sFilename = QString();
        image = builtInImage();
    }
    setTextureImage(image);
}

void QtFlag::setUseCamera(bool _bUseCamera)
{
    bUseCamera = _bUseCamera;
    if (bUseCamera)
        pCamera->start();
    else
        showFileTexture();
}

void QtFlag::showFileTexture()
{
    pCamera->stop();
    loadTexture(sFilename);
}
