// The flag view's texture source: image file, built-in image, and the rule for
// making and replacing the texture.
#include "qtflag.h"

#include "flagimage.h"

#include <QCamera>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>
#include <QPainter>
#include <QScreen>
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

// The size that fits within iMaxSize on either side with the same proportions; a size that
// fits already stays as it is.
QSize fittedSize(const QSize &size, int iMaxSize)
{
    if (iMaxSize <= 0 || (size.width() <= iMaxSize && size.height() <= iMaxSize))
        return size;
    const double dScale = double(iMaxSize) / qMax(size.width(), size.height());
    return QSize(qBound(1, qRound(size.width() * dScale), iMaxSize),
                 qBound(1, qRound(size.height() * dScale), iMaxSize));
}

// The longest side a texture needs: the flag is never larger than the largest screen, in
// device pixels. 0 when there is no screen to tell.
int screenTextureSize()
{
    int iSize = 0;
    for (const QScreen *pScreen : QGuiApplication::screens()) {
        const QSize size = pScreen->geometry().size() * pScreen->devicePixelRatio();
        iSize = qMax(iSize, qMax(size.width(), size.height()));
    }
    return iSize;
}

// A picture's transparent parts show the bare cloth: the picture laid on white, one pixel for
// one, whatever device pixel ratio it carries (drawn at a point, it would shrink by that ratio).
QImage overWhite(const QImage &image)
{
    QImage ground(image.size(), QImage::Format_RGB32);
    ground.fill(Qt::white);
    QPainter painter(&ground);
    painter.drawImage(QRect(QPoint(0, 0), image.size()), image);
    painter.end();
    return ground;
}

// The built-in image, decoded once for the whole process; every view shares the pixels.
const QImage &builtInImage()
{
    static const QImage image(QStringLiteral(":/tex/flag1.png"));
    return image;
}

// An image larger than the screen needs, or than the implementation allows, is shrunk to fit:
// it costs no more than the screen can show, and still shows.
QImage fitTextureSize(const QImage &image, int iMaxSize)
{
    const QSize size = fittedSize(image.size(), iMaxSize);
    if (size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Only regular files are read: opening a FIFO waits for a writer for ever, and a device is no
// picture. Directories, symlink loops and names too long for the system fail the same test.
QImage readFlagImage(const QString &sPath, int iMaxSize)
{
    if (sPath.isEmpty() || !QFileInfo(sPath).isFile())
        return QImage();
    QImageReader reader(sPath);
    reader.setAutoTransform(true);
    // The size before any turn; the turn comes after decoding, and keeps the longer side.
    const QSize size = reader.size();
    if (size.isValid() && fittedSize(size, iMaxSize) != size)
        reader.setScaledSize(fittedSize(size, iMaxSize));
    QImage image = reader.read();
    // The reader gives a file named "...@2x" a device pixel ratio of 2; on the flag its pixels
    // count as any other picture's.
    image.setDevicePixelRatio(1.0);
    return image.hasAlphaChannel() ? overWhite(image) : image;
}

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
    const int iScreenSize = screenTextureSize();
    if (iScreenSize > 0 && (iMaxSize <= 0 || iScreenSize < iMaxSize))
        iMaxSize = iScreenSize;
    pTexture.reset(new QOpenGLTexture(fitTextureSize(image, iMaxSize), QOpenGLTexture::GenerateMipMaps));
    pTexture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
}

void QtFlag::loadTexture(const QString &_sFilename)
{
    QImage image = readFlagImage(_sFilename, screenTextureSize());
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
