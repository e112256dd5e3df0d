#ifndef QVFLAG_H
#define QVFLAG_H

#include <QObject>
#include <QOpenGLBuffer>
#include <QScopedPointer>
#include <QVector>

class QtFlag;

// The cloth: a 50 x 50 grid moved by a travelling cosine wave.
class QvFlag : public QObject
{
    Q_OBJECT

public:
    explicit QvFlag(QtFlag *view);
    ~QvFlag() override;

    void initialize();
    void buildMesh();
    void updateWave();
    void draw();

    // The static per-vertex data that buildMesh uploads, for a grid of size x size vertices.
    static QVector<double> texCoords(int size);
    static QVector<quint32> indices(int size);

    const QVector<double> &vertices() const { return vVertices; }
    const QVector<double> &normals() const { return vNormals; }
    double frequency() const { return dFrequency; }
    int indexCount() const { return iIndexCount; }

protected:
    QtFlag *pView;
    double dWidth;
    int iSize;
    double dFrequency;
    int iIndexCount;
    QVector<double> vNormals;
    QVector<double> vVertices;
    QScopedPointer<QOpenGLBuffer> pIndexBuffer;
    QScopedPointer<QOpenGLBuffer> pTexCoordBuffer;
};

#endif // QVFLAG_H
