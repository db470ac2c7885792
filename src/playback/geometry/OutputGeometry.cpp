#include "playback/geometry/OutputGeometry.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

// How far beyond the surface a figure may reach before it is cut. Well inside the range
// where the rasterizer's fixed-point arithmetic is exact, and far enough out that ordinary
// pages (shapes partly off the page) are never touched.
constexpr double kReach = 8192.0;

bool finitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// One edge of the box for Sutherland-Hodgman: inside() and the crossing with a segment.
struct Edge {
    int axis;     // 0: x, 1: y
    double limit; // the edge's coordinate
    bool keepBelow;

    double coord(const QPointF& p) const { return axis == 0 ? p.x() : p.y(); }
    bool inside(const QPointF& p) const { return keepBelow ? coord(p) <= limit : coord(p) >= limit; }
    QPointF crossing(const QPointF& a, const QPointF& b) const
    {
        const double t = (limit - coord(a)) / (coord(b) - coord(a));
        return a + (b - a) * t;
    }
};

QPolygonF clipToEdge(const QPolygonF& in, const Edge& edge)
{
    QPolygonF out;
    if (in.isEmpty())
        return out;
    out.reserve(in.size() + 4);
    QPointF previous = in.last();
    bool previousInside = edge.inside(previous);
    for (const QPointF& current : in) {
        const bool currentInside = edge.inside(current);
        if (currentInside != previousInside)
            out.append(edge.crossing(previous, current));
        if (currentInside)
            out.append(current);
        previous = current;
        previousInside = currentInside;
    }
    return out;
}

// Liang-Barsky: the part of the segment a-b inside the box, as parameters t0 <= t1.
bool clipSegment(const QPointF& a, const QPointF& b, const QRectF& box, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The figures of a path one by one, each with its curves as they are.
template <typename Visit>
void forEachSubpath(const QPainterPath& path, Visit visit)
{
    QPainterPath figure;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!figure.isEmpty())
                visit(figure);
            figure = QPainterPath();
            figure.moveTo(e);
        } else if (e.isLineTo()) {
            figure.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < count) {
            figure.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    if (!figure.isEmpty())
        visit(figure);
}

bool insideBox(const QPainterPath& figure, const QRectF& box)
{
    const QRectF bounds = figure.controlPointRect();
    return finitePoint(bounds.topLeft()) && finitePoint(bounds.bottomRight()) && box.contains(bounds);
}

} // namespace

QRectF boundsOf(std::span<const QPointF> points)
{
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRect pixelsWithin(const QRectF& bounds, const QRect& box)
{
    if (box.isEmpty())
        return QRect();
    // A bound that is not a number fails the comparison below: it touches nothing.
    const double left = std::max(bounds.left(), double(box.left()));
    const double top = std::max(bounds.top(), double(box.top()));
    const double right = std::min(bounds.right(), double(box.right()) + 1);
    const double bottom = std::min(bounds.bottom(), double(box.bottom()) + 1);
    if (!(left < right && top < bottom))
        return QRect();
    return QRect(QPoint(int(std::floor(left)), int(std::floor(top))),
                 QPoint(int(std::ceil(right)) - 1, int(std::ceil(bottom)) - 1));
}

bool withinRasterLimits(const QRectF& bounds, const QRectF& surface)
{
    return bounds.left() >= surface.left() - kReach && bounds.right() <= surface.right() + kReach
        && bounds.top() >= surface.top() - kReach && bounds.bottom() <= surface.bottom() + kReach;
}

QRectF cuttingBox(const QRectF& surface, double penWidth)
{
    const double margin = 16.0 + 2.0 * std::min(std::abs(penWidth), kReach);
    return surface.adjusted(-margin, -margin, margin, margin);
}

QPolygonF cutForFill(const QPolygonF& polygon, const QRectF& box)
{
    QPolygonF out;
    out.reserve(polygon.size());
    for (const QPointF& p : polygon)
        if (finitePoint(p))
            out.append(p);
    const Edge edges[4] = {{0, box.left(), false}, {0, box.right(), true}, {1, box.top(), false},
                           {1, box.bottom(), true}};
    for (const Edge& edge : edges)
        out = clipToEdge(out, edge);
    return out;
}

QPainterPath cutForFill(const QPainterPath& path, const QRectF& box)
{
    QPainterPath out;
    out.setFillRule(path.fillRule());
    forEachSubpath(path, [&](const QPainterPath& figure) {
        // A figure inside the box keeps its curves (flattened, they would lose their smooth
        // antialiased edges); only those reaching out are flattened and cut.
        if (insideBox(figure, box)) {
            out.addPath(figure);
            out.closeSubpath();
            return;
        }
        for (const QPolygonF& polygon : figure.toSubpathPolygons()) {
            const QPolygonF cut = cutForFill(polygon, box);
            if (cut.size() >= 3)
                out.addPolygon(cut);
        }
    });
    return out;
}

QPainterPath cutForStroke(const QPainterPath& path, const QRectF& box)
{
    QPainterPath out;
    QList<QPolygonF> reaching;
    forEachSubpath(path, [&](const QPainterPath& figure) {
        if (insideBox(figure, box))
            out.addPath(figure);
        else
            reaching.append(figure.toSubpathPolygons());
    });
    for (const QPolygonF& polyline : reaching) {
        bool open = false; // the last piece ends where the next segment starts
        for (qsizetype i = 1; i < polyline.size(); ++i) {
            const QPointF a = polyline[i - 1];
            const QPointF b = polyline[i];
            double t0 = 0, t1 = 0;
            if (!finitePoint(a) || !finitePoint(b) || !clipSegment(a, b, box, t0, t1)) {
                open = false;
                continue;
            }
            const QPointF from = a + (b - a) * t0;
            const QPointF to = a + (b - a) * t1;
            if (!open || t0 > 0.0)
                out.moveTo(from);
            out.lineTo(to);
            open = t1 >= 1.0;
        }
    }
    return out;
}

double dashesAlong(const QPen& pen, const QPainterPath& figure)
{
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return 0;
    const QList<qreal> pattern = pen.dashPattern();
    double period = 0;
    for (qreal length : pattern)
        period += length;
    period *= pen.isCosmetic() ? 1.0 : pen.widthF();
    if (!(period > 0))
        return 0;
    return figure.length() / period * double(pattern.size() / 2);
}

} // namespace emf
