/*
 * Draws the parts of a flag, such as bands, crosses, stars and crescents, with a QPainter inside
 * one pixel rectangle. Callers give positions as fractions of the flag's width and height, and
 * sizes such as radii and thicknesses as fractions of its height, so one description works at
 * different tile sizes. Straight bands, rectangles and crosses are rounded to whole pixels, while
 * other shapes become painter paths filled with antialiasing. Shapes paint over what is already
 * there, so callers draw from back to front. A clip stays in force for later shapes until it is
 * undone.
 */
#include "flagtile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <vector>

namespace {

// Whole-pixel edges for bands of the given weights along a length.
std::vector<int> bandEdges(int length, std::size_t count, std::initializer_list<double> weights)
{
    std::vector<double> w(weights);
    // Weights count only if there is one per band; otherwise, as with an empty list, the bands are
    // equal.
    if (w.size() != count)
        w.assign(count, 1.0);
    double total = 0.0;
    for (double v : w)
        total += v;
    std::vector<int> edges{0};
    double sum = 0.0;
    for (double v : w) {
        sum += v;
        // Rounding the running sum, not each band's size, leaves no gaps and makes the last edge
        // equal the length: 20 pixels in three equal bands give edges 0, 7, 13, 20. There is one
        // more edge than bands, so callers may read edges[i + 1].
        edges.push_back(qRound(length * sum / total));
    }
    return edges;
}

} // namespace

FlagTile::FlagTile(QPainter &painter, const QRect &rect)
    : painter(painter)
    , rFlag(rect)
{
}

QPointF FlagTile::at(double x, double y) const
{
    // Nothing is clamped: fractions below 0 or above 1 give points outside the flag.
    return QPointF(rFlag.x() + x * rFlag.width(), rFlag.y() + y * rFlag.height());
}

// Scales by height for both axes, so that circles stay round on a flag that isn't square.
double FlagTile::px(double heightFraction) const
{
    return heightFraction * rFlag.height();
}

void FlagTile::fillPath(const QPainterPath &path, const QColor &colour)
{
    // The hint stays on in the painter afterwards unless a surrounding save and restore undoes it.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, colour);
}

void FlagTile::fill(const QColor &colour)
{
    painter.fillRect(rFlag, colour);
}

void FlagTile::hBands(std::initializer_list<QColor> colours, std::initializer_list<double> weights)
{
    const std::vector<int> edges = bandEdges(rFlag.height(), colours.size(), weights);
    int i = 0;
    for (const QColor &colour : colours) {
        painter.fillRect(rFlag.x(), rFlag.y() + edges[i], rFlag.width(), edges[i + 1] - edges[i], colour);
        ++i;
    }
}

void FlagTile::vBands(std::initializer_list<QColor> colours, std::initializer_list<double> weights)
{
    const std::vector<int> edges = bandEdges(rFlag.width(), colours.size(), weights);
    int i = 0;
    for (const QColor &colour : colours) {
        painter.fillRect(rFlag.x() + edges[i], rFlag.y(), edges[i + 1] - edges[i], rFlag.height(), colour);
        ++i;
    }
}

void FlagTile::rect(double x0, double y0, double x1, double y1, const QColor &colour)
{
    // Edges are rounded rather than sizes, so rectangles that share a fraction meet exactly.
    const int left = qRound(x0 * rFlag.width());
    const int top = qRound(y0 * rFlag.height());
    const int right = qRound(x1 * rFlag.width());
    const int bottom = qRound(y1 * rFlag.height());
    painter.fillRect(rFlag.x() + left, rFlag.y() + top, right - left, bottom - top, colour);
}

void FlagTile::cross(double cx, double cy, double width, const QColor &colour)
{
    // Bar widths in whole pixels, so that every cross of a width looks the same.
    const int w = qMax(1, qRound(px(width)));
    // Centring uses the rounded width: at height 20, a width of 0.2 gives a 4-pixel bar, and cy
    // 0.5 puts its top at row 8.
    const int x = rFlag.x() + qRound(cx * rFlag.width() - w / 2.0);
    const int y = rFlag.y() + qRound(cy * rFlag.height() - w / 2.0);
    painter.fillRect(x, rFlag.y(), w, rFlag.height(), colour);
    painter.fillRect(rFlag.x(), y, rFlag.width(), w, colour);
}

void FlagTile::polygon(std::initializer_list<QPointF> points, const QColor &colour)
{
    QPolygonF shape;
    for (const QPointF &point : points)
        shape << at(point.x(), point.y());
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    fillPath(path, colour);
}

void FlagTile::band(QPointF from, QPointF to, double width, const QColor &colour)
{
    const QPointF a = at(from.x(), from.y());
    const QPointF b = at(to.x(), to.y());
    const QPointF d = b - a;
    const double length = qSqrt(d.x() * d.x() + d.y() * d.y());
    // Coinciding ends have no direction, and going on would divide by zero.
    if (length <= 0.0)
        return;
    // Long enough past both ends to leave the flag, then cut by the clip.
    const QPointF along = d / length * rFlag.width();
    // Half the thickness, at right angles to the line as measured in pixels, so the stripe keeps
    // its width at any slope.
    const QPointF across = QPointF(-d.y(), d.x()) / length * (px(width) / 2.0);
    QPolygonF shape;
    shape << a - along + across << b + along + across << b + along - across << a - along - across;
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    painter.save();
    // Intersecting keeps the stripe within a clip that is already set as well as within the flag.
    painter.setClipRect(rFlag, Qt::IntersectClip);
    fillPath(path, colour);
    painter.restore();
}

// Unlike band(), ends squarely at the two given points and adds no clip of its own.
void FlagTile::bar(QPointF from, QPointF to, double width, const QColor &colour)
{
    const QPointF a = at(from.x(), from.y());
    const QPointF b = at(to.x(), to.y());
    const QPointF d = b - a;
    const double length = qSqrt(d.x() * d.x() + d.y() * d.y());
    if (length <= 0.0)
        return;
    const QPointF across = QPointF(-d.y(), d.x()) / length * (px(width) / 2.0);
    QPolygonF shape;
    shape << a + across << b + across << b - across << a - across;
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    fillPath(path, colour);
}

void FlagTile::disc(double cx, double cy, double r, const QColor &colour)
{
    QPainterPath path;
    path.addEllipse(at(cx, cy), px(r), px(r));
    fillPath(path, colour);
}

void FlagTile::ring(double cx, double cy, double r, double width, const QColor &colour)
{
    QPainterPath outer;
    outer.addEllipse(at(cx, cy), px(r), px(r));
    QPainterPath inner;
    // The thickness goes inwards from r: at height 20, r 0.3 and width 0.1 give radii of 6 and 4
    // pixels.
    inner.addEllipse(at(cx, cy), px(r - width), px(r - width));
    fillPath(outer.subtracted(inner), colour);
}

void FlagTile::star(double cx, double cy, double r, const QColor &colour, int points, double inner, double turn)
{
    const QPointF centre = at(cx, cy);
    QPolygonF shape;
    for (int i = 0; i < 2 * points; ++i) {
        // Starts straight up, as y grows downwards, and a positive turn, in radians, goes
        // clockwise. Five points make ten corners 36 degrees apart, with even ones at the full
        // radius and odd ones at the inner fraction of it.
        const double angle = -M_PI / 2.0 + turn + i * M_PI / points;
        const double radius = px(r) * ((i % 2 == 0) ? 1.0 : inner);
        shape << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    fillPath(path, colour);
}

void FlagTile::crescent(double cx, double cy, double r, double rCut, double dx, double dy, const QColor &colour)
{
    QPainterPath whole;
    whole.addEllipse(at(cx, cy), px(r), px(r));
    QPainterPath cut;
    // The offset of the cutting disc is in height fractions on both axes, unlike cx. A positive dx
    // moves the cut right, so the horns point right.
    cut.addEllipse(at(cx, cy) + QPointF(px(dx), px(dy)), px(rCut), px(rCut));
    fillPath(whole.subtracted(cut), colour);
}

// Limits later drawing to a polygon, and each call needs a matching unclip() to balance the saved
// painter state.
void FlagTile::clip(std::initializer_list<QPointF> points)
{
    QPolygonF shape;
    for (const QPointF &point : points)
        shape << at(point.x(), point.y());
    painter.save();
    // Replaces an earlier clip rather than narrowing it, and toPolygon() rounds the corners to
    // whole pixels.
    painter.setClipRegion(QRegion(shape.toPolygon()));
}

void FlagTile::unclip()
{
    // Brings back the whole state saved by clip(), so other painter settings changed in between
    // are undone too.
    painter.restore();
}
