#ifndef QVGLSUPPORT_H
#define QVGLSUPPORT_H

#include <QString>

// Whether the OpenGL that Qt gives the flag views can run them, asked of a context of the views'
// own format before any view exists. A view draws into a framebuffer object, its cloth keeps
// buffer objects, its texture's mipmaps come from glGenerateMipmap, and Qt composes a window
// that shows a view with OpenGL 2.0 shaders. Where one of these is missing (Windows' own
// OpenGL 1.1, say), Qt or the view would call through an entry point the driver does not have.
class QvGLSupport
{
public:
    QvGLSupport();

    bool canDrawFlag() const;
    // As the driver names them; empty where no context could be made.
    QString version() const;
    QString renderer() const;

private:
    bool bCanDrawFlag;
    QString sVersion;
    QString sRenderer;
};

#endif // QVGLSUPPORT_H
