#include "qtrunnablecontour.h"

#include <cstdlib>

QtRunnableContour::QtRunnableContour(const QImage &image, QImage *imageOut, const QColor &color,
                                     int tolerance, int firstRow, int lastRow)
    : pImage(new QImage(image))
    , iTolerance(tolerance)
    , iFirstRow(firstRow)
    , iLastRow(lastRow)
    , cColor(color)
    , pImageOut(imageOut)
{
}

QtRunnableContour::~QtRunnableContour()
{
    delete pImage;
}

void QtRunnableContour::run()
{
    runLiteral(*pImage, pImageOut, cColor, iTolerance, iFirstRow, iLastRow);
}

void QtRunnableContour::runLiteral(const QImage &image, QImage *imageOut, const QColor &color,
                                   int tolerance, int firstRow, int lastRow)
{
    const int h = image.height();
    const int w = image.width();
    auto match = [tolerance](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance
            && std::abs(a.blue() - b.blue()) < tolerance && std::abs(a.alpha() - b.alpha()) < tolerance;
    };
    int below = qMin(firstRow + 1, h - 1);
    for (int y = firstRow; below < lastRow; ++y, ++below) {
        const int above = y > 0 ? y - 1 : y;
        for (int x = 1; x < w - 1; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!match(c, image.pixelColor(x - 1, y)) || !match(c, image.pixelColor(x + 1, y))
                || !match(c, image.pixelColor(x, above)) || !match(c, image.pixelColor(x, below)))
                imageOut->setPixelColor(x, y, color);
        }
    }
}
