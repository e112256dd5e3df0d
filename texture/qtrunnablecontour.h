#ifndef QTRUNNABLECONTOUR_H
#define QTRUNNABLECONTOUR_H

#include <QColor>
#include <QImage>
#include <QRunnable>

// Paints the edges of a band of rows of an image in a contour colour.
class QtRunnableContour : public QRunnable
{
public:
    QtRunnableContour(const QImage &image, QImage *imageOut, const QColor &color, int tolerance,
                      int firstRow, int lastRow);
    void run() override;
    ~QtRunnableContour() override;

    // The filter as specified, reading every pixel as a colour object; the reference
    // that run() must match byte for byte.
    static void runLiteral(const QImage &image, QImage *imageOut, const QColor &color, int tolerance,
                           int firstRow, int lastRow);

private:
    QImage *pImage;
    int iTolerance;
    int iFirstRow;
    int iLastRow;
    QColor cColor;
    QImage *pImageOut;
};

#endif // QTRUNNABLECONTOUR_H
