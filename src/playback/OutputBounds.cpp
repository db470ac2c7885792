/*
 * Cuts paths down to a rectangle around the surface so that far-off geometry never reaches the
 * rasterizer at full length. A path is split into its figures; one the rectangle contains is
 * copied with its curves, any other is flattened to polygons and clipped. Fills are clipped as
 * areas, which gain edges along the rectangle's border, while strokes are clipped segment by
 * segment, so no such edge gets drawn. Strokes with very wide reach become outlines first and then
 * take the fill route.
 */
#include "playback/OutputBounds.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

// Past this the rectangle is no tighter than Qt's own limits: a pen that wide covers everything.
constexpr double kMaxReach = 1e6;

QRectF grown(const QRectF& surface, double margin, double reach)
{
    // An infinite or NaN reach counts as kMaxReach and a negative one as 0, so the rectangle stays
    // finite. With margin 64 and reach 10, a surface spanning 0 to 800 becomes -74 to 874.
    const double m = margin + std::clamp(std::isfinite(reach) ? reach : kMaxReach, 0.0, kMaxReach);
    return surface.adjusted(-m, -m, m, m);
}

QRectF keptArea(const QRectF& surface, double reach)
{
    return grown(surface, kOutputMargin, reach);
}

// One pass of polygon clipping against a half-plane given by an edge of the rectangle.
template <typename Inside, typename Cross>
QPolygonF clipAgainst(const QPolygonF& polygon, Inside inside, Cross cross)
{
    QPolygonF out;
    if (polygon.isEmpty())
        return out;
    // Starting from the last vertex clips the closing edge too, whether or not the polygon repeats
    // its first point.
    QPointF previous = polygon.last();
    bool previousInside = inside(previous);
    for (const QPointF& point : polygon) {
        const bool pointInside = inside(point);
        if (pointInside != previousInside)
            out << cross(previous, point);
        if (pointInside)
            out << point;
        previous = point;
        previousInside = pointInside;
    }
    return out;
}

QPolygonF clipPolygon(QPolygonF polygon, const QRectF& r)
{
    // Asked only for edges whose ends lie on opposite sides of x, so the divisor is never zero.
    // From (-100, 0) to (100, 40) at x = -50, y is 40 * 50 / 200 = 10.
    const auto atX = [](const QPointF& a, const QPointF& b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto atY = [](const QPointF& a, const QPointF& b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    polygon = clipAgainst(polygon, [&](const QPointF& p) { return p.x() >= r.left(); },
                          [&](const QPointF& a, const QPointF& b) { return atX(a, b, r.left()); });
    polygon = clipAgainst(polygon, [&](const QPointF& p) { return p.x() <= r.right(); },
                          [&](const QPointF& a, const QPointF& b) { return atX(a, b, r.right()); });
    polygon = clipAgainst(polygon, [&](const QPointF& p) { return p.y() >= r.top(); },
                          [&](const QPointF& a, const QPointF& b) { return atY(a, b, r.top()); });
    polygon = clipAgainst(polygon, [&](const QPointF& p) { return p.y() <= r.bottom(); },
                          [&](const QPointF& a, const QPointF& b) { return atY(a, b, r.bottom()); });
    return polygon;
}

// Liang-Barsky: the part of the segment a-b inside r, as parameters t0 <= t1, or false.
bool clipSegment(const QPointF& a, const QPointF& b, const QRectF& r, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment lies wholly on one side, and dividing by zero is
        // avoided.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment is entering across this edge, positive that it is leaving.
        // For x from -100 to 100 against -50 to 50, t0 becomes -50 / -200 = 0.25 and t1 becomes
        // 150 / 200 = 0.75.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool isFinite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// The figures of a path one by one, curves kept, each with whether it was closed.
template <typename Visit> void forEachSubpath(const QPainterPath& path, Visit visit)
{
    QPainterPath figure;
    const auto flush = [&] {
        // QPainterPath also calls a lone moveTo empty, so such figures are never visited.
        if (!figure.isEmpty())
            visit(figure);
        figure = QPainterPath();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            flush();
            figure.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            figure.lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            // A curve takes three elements: its first control point here, then the second control
            // point and the end point, which are skipped afterwards.
            if (i + 2 < path.elementCount()) {
                figure.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    flush();
}

} // namespace

bool reachesFarOutside(const QRectF& bounds, const QRectF& surface, double reach)
{
    // Bounds that are not finite count as far outside; the cutting functions below then drop those
    // figures.
    return !isFinite(bounds) || !grown(surface, kFarReach, reach).contains(bounds);
}

QPainterPath boundFilledPath(const QPainterPath& output, const QRectF& surface)
{
    const QRectF area = keptArea(surface, 0);
    QPainterPath bounded;
    // A new path starts out odd-even, which would leave holes where a winding outline overlaps
    // itself.
    bounded.setFillRule(output.fillRule());
    forEachSubpath(output, [&](const QPainterPath& figure) {
        const QRectF bounds = figure.controlPointRect();
        if (!isFinite(bounds))
            return;
        if (area.contains(bounds)) { // kept as it is, curves and all
            bounded.addPath(figure);
            bounded.closeSubpath();
            return;
        }
        for (const QPolygonF& polygon : figure.toSubpathPolygons()) {
            const QPolygonF clipped = clipPolygon(polygon, area);
            // Fewer than three vertices enclose no area.
            if (clipped.size() >= 3) {
                bounded.addPolygon(clipped);
                bounded.closeSubpath();
            }
        }
    });
    return bounded;
}

QPainterPath boundStrokedPath(const QPainterPath& output, const QRectF& surface, double reach)
{
    // Widening by the pen's reach keeps the ends made by cutting off the surface: with a reach of
    // 10 the cut lies 74 pixels out, so a round cap stops 64 pixels short of the surface.
    const QRectF area = keptArea(surface, reach);
    QPainterPath bounded;
    forEachSubpath(output, [&](const QPainterPath& figure) {
        const QRectF bounds = figure.controlPointRect();
        if (!isFinite(bounds))
            return;
        if (area.contains(bounds)) { // kept as it is, curves, joins and closure
            bounded.addPath(figure);
            return;
        }
        for (const QPolygonF& polygon : figure.toSubpathPolygons()) {
            bool open = false; // a piece is being continued
            for (qsizetype i = 1; i < polygon.size(); ++i) {
                const QPointF a = polygon[i - 1], b = polygon[i];
                double t0 = 0, t1 = 0;
                if (!clipSegment(a, b, area, t0, t1)) {
                    open = false;
                    continue;
                }
                const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
                // A new piece starts unless the previous segment ran uncut to its end; continuing
                // that piece keeps the join at the shared vertex.
                if (!open || t0 > 0)
                    bounded.moveTo(from);
                bounded.lineTo(to);
                open = t1 >= 1;
            }
        }
    });
    return bounded;
}

void strokeFarReaching(QPainter& painter, const QPainterPath& path, const QPen& pen, const QTransform& toSurface,
                       const QRectF& surface)
{
    // Stroked before mapping, so that toSurface stretches the pen's width along with the line.
    const QPainterPath outline = toSurface.map(QPainterPathStroker(pen).createStroke(path));
    const QTransform drawing = painter.transform(); // path coordinates -> the painter's pixels
    // QTransform products apply the left factor first: surface pixels go back to path coordinates,
    // then to the painter's pixels. If toSurface doubles and the painter's transform quadruples,
    // surface 10 is path 5 and lands on 20. This needs an invertible toSurface.
    painter.setTransform(toSurface.inverted() * drawing);
    painter.fillPath(boundFilledPath(outline, surface), pen.brush());
    painter.setTransform(drawing);
}

} // namespace emf
