#include "playback/geometry/FillPlacement.h"

#include <cmath>

namespace emf {

namespace {

// Where two moved edges meet may lie far along a shallow edge; beyond this many pixels from
// the vertex the two are joined by a short line instead (the difference is a sliver at the
// corner).
constexpr double kMaxVertexShift = 3.0;

const QPointF kSlantedShift(0.5, 0.5);

struct Edge {
    bool curve = false;
    QPointF p[4]; // line: p[0] to p[1]; curve: p[0], controls p[1] and p[2], end p[3]

    const QPointF& start() const { return p[0]; }
    const QPointF& end() const { return curve ? p[3] : p[1]; }
    // The direction the edge leaves its start and reaches its end (lines: the line's).
    QPointF startDirection() const { return curve ? firstDistinct(false) : p[1] - p[0]; }
    QPointF endDirection() const { return curve ? firstDistinct(true) : p[1] - p[0]; }
    bool vertical() const
    {
        return curve ? allEqual([](const QPointF& q) { return q.x(); }) : p[0].x() == p[1].x();
    }
    bool horizontal() const
    {
        return curve ? allEqual([](const QPointF& q) { return q.y(); }) : p[0].y() == p[1].y();
    }
    // A vertical or horizontal edge goes to the first pixel boundary at or past it (GDI lights
    // the pixels whose centres lie at or right of a left edge, and left of a right one): it stays
    // on a whole pixel, and one half way between moves half a pixel on.
    QPointF shift() const
    {
        if (vertical())
            return QPointF(std::ceil(p[0].x()) - p[0].x(), 0);
        if (horizontal())
            return QPointF(0, std::ceil(p[0].y()) - p[0].y());
        return kSlantedShift;
    }

private:
    QPointF firstDistinct(bool fromEnd) const
    {
        for (int i = 1; i < 4; ++i) {
            const QPointF d = fromEnd ? p[3] - p[3 - i] : p[i] - p[0];
            if (d != QPointF())
                return d;
        }
        return {};
    }
    template <typename Coordinate>
    bool allEqual(Coordinate coordinate) const
    {
        return coordinate(p[0]) == coordinate(p[1]) && coordinate(p[1]) == coordinate(p[2]) &&
               coordinate(p[2]) == coordinate(p[3]);
    }
};

double cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Where an edge ending at vertex meets the next one starting there, each moved by its shift:
// one point when they meet near the vertex, else the end of the one and the start of the other.
struct Join {
    QPointF in, out;
};

Join joinAt(const QPointF& vertex, const Edge& before, const Edge& after)
{
    const QPointF a = before.shift();
    const QPointF b = after.shift();
    if (a == b)
        return {vertex + a, vertex + a};
    // Lines through vertex + a along u and vertex + b along v.
    const QPointF u = before.endDirection();
    const QPointF v = after.startDirection();
    const double denominator = cross(u, v);
    if (denominator != 0) {
        const double t = cross(b - a, v) / denominator;
        const QPointF meet = vertex + a + u * t;
        const QPointF shift = meet - vertex;
        if (std::isfinite(t) && std::abs(shift.x()) <= kMaxVertexShift && std::abs(shift.y()) <= kMaxVertexShift)
            return {meet, meet};
    }
    return {vertex + a, vertex + b};
}

void addLine(std::vector<Edge>& edges, const QPointF& from, const QPointF& to)
{
    if (from == to)
        return;
    Edge e;
    e.p[0] = from;
    e.p[1] = to;
    edges.push_back(e);
}

// Appends one placed figure: closed, it is joined where its last edge meets its first; open,
// its ends move with their edges.
void placeFigure(const std::vector<Edge>& edges, bool closed, QPainterPath& out)
{
    if (edges.empty())
        return;
    const std::size_t n = edges.size();
    // joins[k]: where edge k - 1 meets edge k (reused: fills come one after another).
    thread_local std::vector<Join> joins;
    joins.resize(n + 1);
    for (std::size_t k = 0; k <= n; ++k) {
        if (k > 0 && k < n)
            joins[k] = joinAt(edges[k].start(), edges[k - 1], edges[k]);
        else if (closed)
            joins[k] = joinAt(edges[0].start(), edges[n - 1], edges[0]);
        else if (k == 0)
            joins[k].in = joins[k].out = edges[0].start() + edges[0].shift();
        else
            joins[k].in = joins[k].out = edges[n - 1].end() + edges[n - 1].shift();
    }
    out.moveTo(joins[0].out);
    for (std::size_t k = 0; k < n; ++k) {
        const Edge& e = edges[k];
        const Join& next = joins[k + 1];
        if (e.curve) {
            const QPointF s = e.shift();
            out.cubicTo(e.p[1] + s, e.p[2] + s, next.in);
        } else {
            out.lineTo(next.in);
        }
        if (k + 1 < n && next.out != next.in)
            out.lineTo(next.out);
    }
    if (closed)
        out.closeSubpath();
}

// The edges of a path's figures, each figure handed to place() with whether it is closed
// (explicitly, or by ending where it started; fills close every figure).
template <typename Place>
void forEachFigure(const QPainterPath& path, bool closeAll, Place place)
{
    thread_local std::vector<Edge> edges;
    edges.clear();
    QPointF figureStart, current;
    auto finishFigure = [&] {
        const bool closed = closeAll || (current == figureStart && !edges.empty());
        if (closeAll)
            addLine(edges, current, figureStart);
        place(edges, closed);
        edges.clear();
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            finishFigure();
            figureStart = current = e;
            break;
        case QPainterPath::LineToElement:
            addLine(edges, current, e);
            current = e;
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count)
                break;
            Edge curve;
            curve.curve = true;
            curve.p[0] = current;
            curve.p[1] = e;
            curve.p[2] = path.elementAt(i + 1);
            curve.p[3] = path.elementAt(i + 2);
            i += 2;
            if (curve.p[0] != curve.p[1] || curve.p[1] != curve.p[2] || curve.p[2] != curve.p[3])
                edges.push_back(curve);
            current = curve.p[3];
            break;
        }
        default: break;
        }
    }
    finishFigure();
}

} // namespace

QPainterPath placedForFill(const QPainterPath& output)
{
    QPainterPath placed;
    placed.setFillRule(output.fillRule());
    forEachFigure(output, true, [&](const std::vector<Edge>& edges, bool closed) { placeFigure(edges, closed, placed); });
    return placed;
}

QPainterPath placedForEvenWidthStroke(const QPainterPath& output)
{
    QPainterPath placed;
    forEachFigure(output, false, [&](const std::vector<Edge>& edges, bool closed) { placeFigure(edges, closed, placed); });
    return placed;
}

void placeForFill(std::span<const QPointF> polygon, std::vector<QPointF>& placed)
{
    placed.clear();
    thread_local std::vector<Edge> edges;
    edges.clear();
    for (std::size_t i = 0; i < polygon.size(); ++i)
        addLine(edges, polygon[i], polygon[(i + 1) % polygon.size()]);
    const std::size_t n = edges.size();
    if (n < 2) {
        placed.assign(polygon.begin(), polygon.end());
        return;
    }
    placed.reserve(n + 4);
    for (std::size_t k = 0; k < n; ++k) {
        const Join join = joinAt(edges[k].start(), edges[(k + n - 1) % n], edges[k]);
        placed.push_back(join.in);
        if (join.out != join.in)
            placed.push_back(join.out);
    }
}

} // namespace emf
