#ifndef FLAGTESTVIEW_H
#define FLAGTESTVIEW_H

#include "qtflag.h"

#include <QImage>
#include <QOpenGLTexture>
#include <QtTest>

// A flag view whose paints the test counts, whose frames it grabs and whose texture it reads
// back with the view's own context current.
class FlagTestView : public QtFlag
{
public:
    explicit FlagTestView(QWidget *parent = nullptr)
        : QtFlag(parent)
    {
        resize(400, 300);
    }

    int paints() const { return iPaints; }

    // A frame drawn from scratch. The widget clears its framebuffer only after a frame has
    // reached the screen, so a grab straight after another would draw over the last one; one
    // repaint in between puts it there.
    QImage frame()
    {
        const int iBefore = iPaints;
        update();
        if (!QTest::qWaitFor([this, iBefore] { return iPaints > iBefore; }))
            return QImage();
        return grabFramebuffer();
    }

    QImage textureImage()
    {
        QImage image;
        makeCurrent();
        if (pTexture && pTexture->isCreated()) {
            image = QImage(pTexture->width(), pTexture->height(), QImage::Format_RGBA8888);
            pTexture->bind();
            ::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        }
        doneCurrent();
        return image;
    }

protected:
    void paintGL() override
    {
        QtFlag::paintGL();
        ++iPaints;
    }

private:
    int iPaints = 0;
};

#endif // FLAGTESTVIEW_H
