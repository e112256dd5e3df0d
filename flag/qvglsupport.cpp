#include "qvglsupport.h"

#include "qtflag.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPair>

namespace {

QString glText(QOpenGLFunctions *pFunctions, GLenum iName)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(pFunctions->glGetString(iName))).trimmed();
}

} // namespace

QvGLSupport::QvGLSupport()
    : bCanDrawFlag(false)
{
    QOpenGLContext context;
    context.setFormat(QtFlag::viewFormat());
    if (!context.create())
        return;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return;
    // Only what OpenGL 1.0 has is called here: the strings, and what Qt reads from them.
    QOpenGLFunctions *pFunctions = context.functions();
    sVersion = glText(pFunctions, GL_VERSION);
    sRenderer = glText(pFunctions, GL_RENDERER);
    bCanDrawFlag = context.format().version() >= qMakePair(2, 0)
                   && pFunctions->hasOpenGLFeature(QOpenGLFunctions::Framebuffers)
                   && pFunctions->hasOpenGLFeature(QOpenGLFunctions::Buffers)
                   && pFunctions->hasOpenGLFeature(QOpenGLFunctions::Shaders)
                   && (context.getProcAddress("glGenerateMipmap") || context.getProcAddress("glGenerateMipmapEXT"));
    context.doneCurrent();
}

bool QvGLSupport::canDrawFlag() const
{
    return bCanDrawFlag;
}

QString QvGLSupport::version() const
{
    return sVersion;
}

QString QvGLSupport::renderer() const
{
    return sRenderer;
}
