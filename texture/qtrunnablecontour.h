#ifndef QTRUNNABLECONTOUR_H
#define QTRUNNABLECONTOUR_H

#include <QColor>
#include <QImage>
#include <QRunnable>

// Paints the pixels of a band of rows that differ from one of their four neighbours
// in a contour colour.
class QtRunnableContour : public QRunnable
{
public:
    QtRunnableContour(const QImage &image, QImage *imageOut, const QColor &color, int tolerance,
                      int firstRow, int lastRow);
    void run() override;
    ~QtRunnableContour() override;

    // The filter read pixel by pixel as colour objects: the reference whose output run()
    // reproduces byte for byte, kept for the tests and the benchmark.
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
