#include "playback/geometry/ScanConversion.h"

#include "playback/geometry/RegionBands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace emf {

namespace {

// Vertices are kept within this range: the edge arithmetic below then fits 32 bits per row
// and 64 bits once per edge.
constexpr int kVertexLimit = 1 << 24;

// Rows are converted this many at a time: each active edge is visited once per strip rather
// than once per row, which matters when a path has a million edges crossing every row.
constexpr int kStripRows = 64;

int limited(int v)
{
    return std::clamp(v, -kVertexLimit, kVertexLimit);
}

std::int64_t floorDivision(std::int64_t n, std::int64_t d) // d > 0
{
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// An edge from its top end down, and the rows of the box it crosses. On the k-th row below the
// top end it crosses at x0 + k * dx / dy; the first column at or right of that is kept as a
// whole number and a remainder from row to row: exact, and no division per row.
struct Edge {
    int column;    // x0 + ceil(k * dx / dy) on the current row (beyond the box is fine)
    int remainder; // ceil(k * dx / dy) * dy - k * dx, 0 <= remainder < dy
    int step, stepRemainder; // dx = step * dy + stepRemainder, 0 <= stepRemainder < dy
    int dy;
    int firstRow, lastRow;
    int winding; // +1 running down, -1 running up

    // Without a branch: whether the remainder wraps is as good as random from row to row.
    void nextRow()
    {
        column += step;
        remainder -= stepRemainder;
        const int wraps = remainder >> 31; // -1 when the remainder went below 0
        column -= wraps;
        remainder += dy & wraps;
    }
};

void addEdges(const QPolygon& polygon, const QRect& box, std::vector<Edge>& edges)
{
    const qsizetype n = polygon.size();
    if (n < 3)
        return;
    for (qsizetype i = 0; i < n; ++i) {
        QPoint top(limited(polygon[i].x()), limited(polygon[i].y()));
        QPoint bottom(limited(polygon[(i + 1) % n].x()), limited(polygon[(i + 1) % n].y()));
        if (top.y() == bottom.y())
            continue;
        const bool down = bottom.y() > top.y();
        if (!down)
            std::swap(top, bottom);
        // The rows r with top <= r < bottom: a centre on the top end is in, on the bottom out.
        const int first = std::max(top.y(), box.top());
        const int last = std::min(bottom.y() - 1, box.bottom());
        if (first > last)
            continue;
        const std::int64_t dx = bottom.x() - top.x();
        const std::int64_t dy = bottom.y() - top.y();
        const std::int64_t step = floorDivision(dx, dy);
        const std::int64_t toFirst = std::int64_t(first - top.y()) * dx;
        const std::int64_t quotient = -floorDivision(-toFirst, dy);
        edges.push_back({int(top.x() + quotient), int(quotient * dy - toFirst), int(step), int(dx - step * dy),
                         int(dy), first, last, down ? 1 : -1});
    }
}

struct Crossing {
    int column;
    int winding;
};

// The runs of a row: pixel x is inside when the crossings at or left of it add up to an inside
// count under the rule. A row's crossings come as a list, or counted per column.
class RowRuns {
public:
    RowRuns(Qt::FillRule rule, const QRect& box) : winding_(rule == Qt::WindingFill), box_(box) {}

    int weight(int winding) const { return winding_ ? winding : 1; }

    const std::vector<Span>& fromList(std::vector<Crossing>& crossings)
    {
        begin();
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.column < b.column; });
        int count = 0;
        for (std::size_t i = 0; i < crossings.size();) {
            const int column = crossings[i].column;
            for (; i < crossings.size() && crossings[i].column == column; ++i)
                count += weight(crossings[i].winding);
            step(column, count);
        }
        return finish();
    }

    // change: how the count changes at each column of the box and one past it; cleared.
    const std::vector<Span>& fromCounts(int* change)
    {
        begin();
        int count = 0;
        for (int x = box_.left(); x <= box_.right(); ++x) {
            count += change[x - box_.left()];
            change[x - box_.left()] = 0;
            step(x, count);
        }
        change[box_.width()] = 0;
        return finish();
    }

private:
    bool inside(int count) const { return winding_ ? count != 0 : (count & 1) != 0; }

    void begin()
    {
        runs_.clear();
        in_ = false;
    }

    // The count of the crossings at or left of column: a run starts or ends there.
    void step(int column, int count)
    {
        const bool now = inside(count);
        if (now && !in_)
            start_ = column;
        else if (!now && in_)
            run(start_, column);
        in_ = now;
    }

    const std::vector<Span>& finish()
    {
        if (in_)
            run(start_, box_.right() + 1);
        return runs_;
    }

    void run(int left, int right)
    {
        if (left >= right)
            return;
        if (!runs_.empty() && runs_.back().right == left)
            runs_.back().right = right;
        else
            runs_.push_back({left, right});
    }

    bool winding_;
    QRect box_;
    std::vector<Span> runs_;
    bool in_ = false; // inside at the last step
    int start_ = 0;   // where the run being made began
};

} // namespace

QRegion regionFromPolygons(std::span<const QPolygon> polygons, Qt::FillRule rule, const QRect& box)
{
    if (box.isEmpty())
        return QRegion();
    std::vector<Edge> edges;
    for (const QPolygon& polygon : polygons)
        addEdges(polygon, box, edges);
    if (edges.empty())
        return QRegion();
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });

    const std::size_t width = std::size_t(box.width());
    RowRuns rowRuns(rule, box);
    BandWriter out;
    std::vector<Edge> active;
    std::vector<std::vector<Crossing>> lists(kStripRows);
    std::vector<int> counts; // kStripRows rows of width + 1 columns
    std::size_t next = 0;
    for (int top = edges.front().firstRow; top <= box.bottom();) {
        if (active.empty()) {
            if (next == edges.size())
                break;
            top = std::max(top, edges[next].firstRow);
        }
        const int bottom = std::min(top + kStripRows - 1, box.bottom());
        for (; next < edges.size() && edges[next].firstRow <= bottom; ++next)
            active.push_back(edges[next]);
        // Few crossings are sorted row by row; many of them (a long zigzag) are counted column by
        // column, which costs the strip's width and no more.
        std::int64_t crossings = 0;
        for (const Edge& e : active)
            crossings += std::min(bottom, e.lastRow) - std::max(top, e.firstRow) + 1;
        const bool counted = std::uint64_t(crossings) * 16 >= std::uint64_t(bottom - top + 1) * width;
        if (counted)
            counts.resize(std::size_t(kStripRows) * (width + 1), 0);
        // Each active edge's crossings with the strip's rows, then it steps past the strip or,
        // at its last row, leaves (the last edge takes its place).
        const int left = box.left();
        const int right = box.right() + 1;
        for (std::size_t i = 0; i < active.size();) {
            Edge& e = active[i];
            const int first = std::max(top, e.firstRow);
            const int last = std::min(bottom, e.lastRow);
            if (counted) {
                const int weight = rowRuns.weight(e.winding);
                int* row = counts.data() + std::size_t(first - top) * (width + 1);
                for (int r = first; r <= last; ++r, row += width + 1) {
                    row[std::clamp(e.column, left, right) - left] += weight;
                    e.nextRow();
                }
            } else {
                for (int r = first; r <= last; ++r) {
                    lists[std::size_t(r - top)].push_back({std::clamp(e.column, left, right), e.winding});
                    e.nextRow();
                }
            }
            if (e.lastRow <= bottom) {
                e = active.back();
                active.pop_back();
            } else {
                ++i;
            }
        }
        for (int row = top; row <= bottom; ++row) {
            const std::size_t r = std::size_t(row - top);
            if (counted) {
                out.add(row, row + 1, rowRuns.fromCounts(counts.data() + r * (width + 1)));
            } else {
                out.add(row, row + 1, rowRuns.fromList(lists[r]));
                lists[r].clear();
            }
        }
        top = bottom + 1;
    }
    return out.finish();
}

} // namespace emf
