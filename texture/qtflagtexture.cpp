// The flag view's texture source: image file, built-in image, and the rule for
// making and replacing the texture.
#include "qtflag.h"

#include <QCamera>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLTexture>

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
    bool isValid() const { return QOpenGLContext::currentContext() == pView->context() && pView->context(); }

private:
    QOpenGLWidget *pView;
    bool bMade;
};

} // namespace

void QtFlag::setTextureImage(const QImage &image)
{
    ContextGuard guard(this);
    if (!guard.isValid())
        return;
    pTexture.reset(new QOpenGLTexture(image, QOpenGLTexture::GenerateMipMaps));
    pTexture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
}

void QtFlag::loadTexture(const QString &_sFilename)
{
    QImage image;
    if (!_sFilename.isEmpty() && image.load(_sFilename)) {
        sFilename = _sFilename;
    } else {
        sFilename = QString();
        image.load(QStringLiteral(":/tex/flag1.png"));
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
