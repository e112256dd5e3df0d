// The floor the flag view's design allows: one full-screen QOpenGLWidget with the view's
// surface format (4 samples, no alpha) and fixed-function state, drawing a lit, textured,
// waving and swaying 50 x 50 grid from vertex arrays at the view's repaint period, and nothing
// else: no settings file, no camera. scripts/bench runs it side by side with Vexilo.scr /s.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>
#include <QOpenGLWidget>
#include <QScopedPointer>
#include <QScreen>
#include <QSurfaceFormat>
#include <QVector>
#include <QtMath>

namespace {

const int iGrid = 50;

class QtReferenceView : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    QtReferenceView()
    {
        QSurfaceFormat surfaceFormat = format();
        surfaceFormat.setSamples(4);
        surfaceFormat.setAlphaBufferSize(0);
        setFormat(surfaceFormat);
        setCursor(Qt::BlankCursor);
        tElapsed.start();
        for (int r = 0; r < iGrid; ++r) {
            for (int c = 0; c < iGrid; ++c) {
                vTexCoords << double(c) / (iGrid - 1) << 1.0 - double(r) / (iGrid - 1);
                vVertices << (c * 1.5) / iGrid - 0.75 << double(r) / iGrid - 0.5 << 0.0;
                vNormals << 0.0 << 0.0 << 1.0;
            }
        }
        for (int r = 1; r < iGrid; ++r) {
            for (int c = 0; c < iGrid - 1; ++c) {
                const quint32 a = quint32((r - 1) * iGrid + c);
                const quint32 b = quint32(r * iGrid + c);
                vIndices << b << a + 1 << b + 1 << b << a << a + 1;
            }
        }
    }

    ~QtReferenceView() override
    {
        makeCurrent();
        pTexture.reset();
        doneCurrent();
    }

protected:
    void initializeGL() override
    {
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
        // Pewter, the view's material.
        const GLfloat ambient[4] = {0.105882f, 0.058824f, 0.113725f, 1.0f};
        const GLfloat diffuse[4] = {0.427451f, 0.470588f, 0.541176f, 1.0f};
        const GLfloat specular[4] = {0.333333f, 0.333333f, 0.521569f, 1.0f};
        ::glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        ::glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        ::glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        ::glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 9.84615f);
        pTexture.reset(new QOpenGLTexture(QImage(QStringLiteral(VEXILO_FLAG_IMAGE)), QOpenGLTexture::GenerateMipMaps));
        pTexture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
        startTimer(25, Qt::PreciseTimer);
    }

    void resizeGL(int w, int h) override
    {
        glViewport(0, 0, w, h);
        ::glMatrixMode(GL_PROJECTION);
        ::glLoadIdentity();
        const double top = (h * 0.1) / qMax(w, 1);
        ::glFrustum(-0.1, 0.1, -top, top, 0.1, 1000000.0);
        ::glMatrixMode(GL_MODELVIEW);
        ::glLoadIdentity();
        ::glTranslated(0.0, 0.0, -1.4);
    }

    void paintGL() override
    {
        const double t = double(tElapsed.elapsed());
        for (int r = 0; r < iGrid; ++r)
            for (int c = 0; c < iGrid; ++c)
                vVertices[3 * (r * iGrid + c) + 2] = 0.1 * qCos((4.5 * c) / iGrid + (0.6 * r) / iGrid - 0.002 * t);
        for (int r = 0; r < iGrid; ++r) {
            for (int c = 0; c < iGrid; ++c) {
                const int k = 3 * (r * iGrid + c);
                vNormals[k] = 30.0 * (z(r, qMax(c - 1, 0)) - z(r, qMin(c + 1, iGrid - 1)));
                vNormals[k + 1] = 30.0 * (z(qMax(r - 1, 0), c) - z(qMin(r + 1, iGrid - 1), c));
            }
        }
        // The flag sways across the screen as the view's does, so both cover the same pixels.
        ::glPushMatrix();
        ::glTranslated(qCos(0.0001 * t), 0.0, 0.0);
        pTexture->bind();
        ::glEnableClientState(GL_NORMAL_ARRAY);
        ::glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        ::glEnableClientState(GL_VERTEX_ARRAY);
        ::glNormalPointer(GL_DOUBLE, 0, vNormals.constData());
        ::glTexCoordPointer(2, GL_DOUBLE, 0, vTexCoords.constData());
        ::glVertexPointer(3, GL_DOUBLE, 0, vVertices.constData());
        glDrawElements(GL_TRIANGLES, vIndices.size(), GL_UNSIGNED_INT, vIndices.constData());
        ::glDisableClientState(GL_NORMAL_ARRAY);
        ::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        ::glDisableClientState(GL_VERTEX_ARRAY);
        ::glPopMatrix();
    }

    void timerEvent(QTimerEvent *) override { update(); }

private:
    double z(int r, int c) const { return vVertices[3 * (r * iGrid + c) + 2]; }

    QElapsedTimer tElapsed;
    QScopedPointer<QOpenGLTexture> pTexture;
    QVector<double> vTexCoords;
    QVector<double> vVertices;
    QVector<double> vNormals;
    QVector<quint32> vIndices;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtReferenceView view;
    // As the screensaver does: without a window manager, full screen alone may keep the default size.
    view.setGeometry(QGuiApplication::primaryScreen()->geometry());
    view.showFullScreen();
    return app.exec();
}
