// Writes a photo-like JPEG of the given size for the benchmarks: smooth colour noise, a coarse
// grid of random colours scaled up smoothly, at JPEG quality 90, as a camera would save it.
//   photogen WIDTH HEIGHT FILE
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: photogen WIDTH HEIGHT FILE\n");
        return 2;
    }
    const int iWidth = QByteArray(argv[1]).toInt();
    const int iHeight = QByteArray(argv[2]).toInt();
    QImage coarse(qMax(2, iWidth / 250), qMax(2, iHeight / 250), QImage::Format_RGB32);
    quint32 uSeed = 12345;
    for (int y = 0; y < coarse.height(); ++y) {
        for (int x = 0; x < coarse.width(); ++x) {
            uSeed = uSeed * 1664525u + 1013904223u;
            coarse.setPixel(x, y, 0xff000000u | (uSeed >> 8));
        }
    }
    const QImage photo = coarse.scaled(iWidth, iHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return photo.save(QString::fromLocal8Bit(argv[3]), "JPEG", 90) ? 0 : 1;
}
