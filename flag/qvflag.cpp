#include "qvflag.h"

#include "qtflag.h"

#include <QtMath>
#include <qopengl.h>

#include <algorithm>
#include <cstdlib>

QvFlag::QvFlag(QtFlag *view)
    : QObject(view)
    , pView(view)
    , dWidth(1.5)
    , iSize(50)
    , dFrequency(3.0)
    , iIndexCount(0)
{
    pIndexBuffer.reset(new QOpenGLBuffer(QOpenGLBuffer::IndexBuffer));
    pIndexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    pTexCoordBuffer.reset(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer));
    pTexCoordBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

// The view makes its context current around the destruction.
QvFlag::~QvFlag()
{
    pIndexBuffer->destroy();
    pTexCoordBuffer->destroy();
}

void QvFlag::initialize()
{
    pIndexBuffer->create();
    pTexCoordBuffer->create();
    buildMesh();
}

QVector<double> QvFlag::texCoords(int size)
{
    QVector<double> coords;
    coords.reserve(2 * size * size);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            coords.append(double(c) / (size - 1));
            coords.append(1.0 - double(r) / (size - 1));
        }
    }
    return coords;
}

QVector<quint32> QvFlag::indices(int size)
{
    QVector<quint32> list;
    list.reserve(6 * (size - 1) * (size - 1));
    for (int i = 1; i < size; ++i) {
        for (int c = 0; c < size - 1; ++c) {
            const quint32 a = quint32((i - 1) * size + c);
            const quint32 b = quint32(i * size + c);
            list << b << a + 1 << b + 1 << b << a << a + 1;
        }
    }
    return list;
}

void QvFlag::buildMesh()
{
    const int n = iSize;
    vNormals.resize(3 * n * n);
    vVertices.resize(3 * n * n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int k = 3 * (r * n + c);
            vNormals[k] = 0.0;
            vNormals[k + 1] = 0.0;
            vNormals[k + 2] = 1.0;
            vVertices[k] = (c * dWidth) / n - dWidth * 0.5;
            vVertices[k + 1] = double(r) / n - 0.5;
            vVertices[k + 2] = 0.0;
        }
    }

    const QVector<double> coords = texCoords(n);
    pTexCoordBuffer->bind();
    pTexCoordBuffer->allocate(coords.constData(), coords.size() * int(sizeof(double)));
    pTexCoordBuffer->release();

    const QVector<quint32> list = indices(n);
    iIndexCount = list.size();
    pIndexBuffer->bind();
    pIndexBuffer->allocate(list.constData(), iIndexCount * int(sizeof(quint32)));
    pIndexBuffer->release();
}

void QvFlag::updateWave()
{
    const int n = iSize;
    if (vVertices.size() != 3 * n * n)
        return;
    const double t = pView->elapsed();
    const double base = qCos(0.002 * t);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            vVertices[3 * (r * n + c) + 2] =
                0.1 * (qCos(((dFrequency * dWidth) * c) / n + (0.6 * r) / n - 0.002 * t) - base);
        }
    }

    const double step = (std::rand() % 2 == 0) ? 0.01 : -0.01;
    const double f = dFrequency + step;
    dFrequency = (f <= 2.0) ? 2.0 : std::min(f, 4.0);

    auto z = [this, n](int row, int column) { return vVertices[3 * (row * n + column) + 2]; };
    for (int r = 0; r < n; ++r) {
        const int below = std::max(r - 1, 0);
        const int above = std::min(r + 1, n - 1);
        for (int c = 0; c < n; ++c) {
            const int left = std::max(c - 1, 0);
            const int right = std::min(c + 1, n - 1);
            const int k = 3 * (r * n + c);
            vNormals[k] = 30.0 * (z(r, left) - z(r, right));
            vNormals[k + 1] = 30.0 * (z(below, c) - z(above, c));
            vNormals[k + 2] = 1.0;
        }
    }
}

void QvFlag::draw()
{
    updateWave();
    if (iIndexCount == 0)
        return;

    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);

    glNormalPointer(GL_DOUBLE, 0, vNormals.constData());
    glVertexPointer(3, GL_DOUBLE, 0, vVertices.constData());

    pTexCoordBuffer->bind();
    glTexCoordPointer(2, GL_DOUBLE, 0, nullptr);
    pTexCoordBuffer->release();

    pIndexBuffer->bind();
    glDrawElements(GL_TRIANGLES, iIndexCount, GL_UNSIGNED_INT, nullptr);
    pIndexBuffer->release();

    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
