#ifndef FLAGTILE_H
#define FLAGTILE_H

#include <QColor>
#include <QPointF>
#include <QRect>

#include <initializer_list>

class QPainter;
class QPainterPath;

// Draws one small flag into a pixel rectangle. Positions are fractions of the
// flag's width (x) and height (y); radii and widths are fractions of its height,
// so round shapes stay round whatever the proportions.
class FlagTile
{
public:
    FlagTile(QPainter &painter, const QRect &rect);

    void fill(const QColor &colour);
    // Bands of equal size unless weights are given; edges fall on whole pixels.
    void hBands(std::initializer_list<QColor> colours, std::initializer_list<double> weights = {});
    void vBands(std::initializer_list<QColor> colours, std::initializer_list<double> weights = {});
    void rect(double x0, double y0, double x1, double y1, const QColor &colour);
    // A cross reaching the edges, its bars centred on (cx, cy).
    void cross(double cx, double cy, double width, const QColor &colour);
    void polygon(std::initializer_list<QPointF> points, const QColor &colour);
    // A straight band of the given width from one point to another, cut at the flag's edge.
    void band(QPointF from, QPointF to, double width, const QColor &colour);
    // A bar of the given width between two points, ends square.
    void bar(QPointF from, QPointF to, double width, const QColor &colour);
    void disc(double cx, double cy, double r, const QColor &colour);
    void ring(double cx, double cy, double r, double width, const QColor &colour);
    void star(double cx, double cy, double r, const QColor &colour, int points = 5,
              double inner = 0.382, double turn = 0.0);
    // A disc with a disc of radius rCut, moved by (dx, dy), taken out of it.
    void crescent(double cx, double cy, double r, double rCut, double dx, double dy, const QColor &colour);
    // Clips what follows to a polygon until the clip is cleared.
    void clip(std::initializer_list<QPointF> points);
    void unclip();

private:
    QPointF at(double x, double y) const;
    double px(double heightFraction) const;
    void fillPath(const QPainterPath &path, const QColor &colour);

    QPainter &painter;
    QRect rFlag;
};

#endif // FLAGTILE_H
