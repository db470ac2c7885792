#include "ShortEdges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace emf {

namespace {

// The rasterizer's grid: a point goes to it as round(coordinate * 64).
constexpr std::int64_t kGrid = 64;
constexpr std::int64_t kMaxRise = kMaxEdgeRows * kGrid;
// Coordinates beyond this many pixels are left alone (everything below stays far inside 64 bits).
constexpr double kLimit = 1 << 24;

struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The point as the rasterizer takes it: rounded to its grid. False far out, where the
// figure is left alone.
bool toGrid(const QPointF& p, GridPoint& g)
{
    if (!(std::abs(p.x()) < kLimit && std::abs(p.y()) < kLimit))
        return false;
    g = {std::llround(p.x() * kGrid), std::llround(p.y() * kGrid)};
    return true;
}

QPointF fromGrid(std::int64_t x, std::int64_t y)
{
    return QPointF(double(x) / kGrid, double(y) / kGrid);
}

bool needsCutting(const QPointF& a, const QPointF& b)
{
    return a.x() != b.x() && std::abs(b.y() - a.y()) > double(kMaxEdgeRows);
}

std::int64_t floorMod(std::int64_t v, std::int64_t m)
{
    const std::int64_t r = v % m;
    return r < 0 ? r + m : r;
}

// Cuts a -> b (b below a) at grid points the edge passes through exactly, row boundaries
// first. False when the edge meets no grid point within reach.
bool appendExactCuts(const GridPoint& a, const GridPoint& b, std::vector<QPointF>& out)
{
    const std::int64_t dx = b.x - a.x, rise = b.y - a.y;
    const std::int64_t g = std::gcd(rise, std::abs(dx));
    // The edge passes through a grid point every q units of height.
    const std::int64_t q = rise / g;
    if (q > kMaxRise)
        return false;
    // Grid points on pixel row boundaries: t (the height below a) a multiple of q with
    // a.y + t a multiple of the grid; they repeat every lcm(q, 64).
    const std::int64_t period = std::lcm(q, kGrid);
    std::int64_t first = 0, step = 0;
    if (period <= kMaxRise) {
        for (std::int64_t t = q; t <= period; t += q) {
            if (floorMod(a.y + t, kGrid) == 0) {
                first = t;
                break;
            }
        }
        if (first != 0)
            step = period * (kMaxRise / period);
    }
    if (step == 0) {
        step = q * (kMaxRise / q);
        first = step;
    }
    for (std::int64_t t = first; t < rise; t += step)
        out.push_back(fromGrid(a.x + (t / q) * (dx / g), a.y + t));
    return true;
}

// Cuts a -> b (b below a) on pixel row boundaries, each cut at the grid point nearest to the
// edge there: at most half a grid step (1/128 pixel) to the side, which moves a pixel's
// coverage by a level or two of 255.
void appendNearCuts(const GridPoint& a, const GridPoint& b, std::vector<QPointF>& out)
{
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    // The row boundary at most a piece's height below a, then every piece's height.
    std::int64_t y = a.y + kMaxRise;
    y -= floorMod(y, kGrid);
    for (; y < b.y; y += kMaxRise) {
        // x = a.x + dx * (y - a.y) / dy, rounded to the nearest grid point.
        const double x = double(a.x) + double(dx) * double(y - a.y) / double(dy);
        out.push_back(fromGrid(std::llround(x), y));
    }
}

// Appends the cut points of the edge from -> to (neither end included). They are chosen
// from the edge's top down whichever way it runs: an outline that goes along an edge and
// back (as a wide pen's outline does at its joins) gets the same points both ways, so the
// two still cancel exactly.
void appendCuts(const QPointF& from, const QPointF& to, std::vector<QPointF>& out)
{
    GridPoint a, b;
    if (!needsCutting(from, to) || !toGrid(from, a) || !toGrid(to, b) || a.x == b.x)
        return;
    const bool upwards = b.y < a.y;
    if (upwards)
        std::swap(a, b);
    const std::size_t first = out.size();
    if (!appendExactCuts(a, b, out))
        appendNearCuts(a, b, out);
    if (upwards)
        std::reverse(out.begin() + std::ptrdiff_t(first), out.end());
}

} // namespace

std::span<const QPointF> withShortEdges(std::span<const QPointF> polygon, std::vector<QPointF>& scratch)
{
    const std::size_t n = polygon.size();
    bool any = false;
    for (std::size_t i = 0; i < n && !any; ++i)
        any = needsCutting(polygon[i], polygon[(i + 1) % n]);
    if (!any)
        return polygon;
    scratch.clear();
    scratch.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        scratch.push_back(polygon[i]);
        appendCuts(polygon[i], polygon[(i + 1) % n], scratch);
    }
    return scratch;
}

QPainterPath withShortEdges(const QPainterPath& path)
{
    const int count = path.elementCount();
    bool any = false;
    QPointF start, last;
    for (int i = 0; i < count && !any; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            any = i > 0 && needsCutting(last, start);
            start = e;
        } else if (e.type == QPainterPath::LineToElement) {
            any = needsCutting(last, e);
        }
        last = e;
    }
    if (!any && count > 0)
        any = needsCutting(last, start);
    if (!any)
        return path;

    QPainterPath result;
    result.setFillRule(path.fillRule());
    std::vector<QPointF> cuts;
    auto lineWithCuts = [&](const QPointF& from, const QPointF& to) {
        cuts.clear();
        appendCuts(from, to, cuts);
        for (const QPointF& p : cuts)
            result.lineTo(p);
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (i > 0)
                lineWithCuts(last, start); // the figure's closing edge; its last piece stays implicit
            result.moveTo(e);
            start = e;
            last = e;
            break;
        case QPainterPath::LineToElement:
            lineWithCuts(last, e);
            result.lineTo(e);
            last = e;
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                const QPointF end = path.elementAt(i + 2);
                result.cubicTo(e, path.elementAt(i + 1), end);
                last = end;
                i += 2;
            }
            break;
        default: break;
        }
    }
    if (count > 0)
        lineWithCuts(last, start);
    return result;
}

} // namespace emf
