#include "playback/ScanConversion.h"

#include "playback/RegionBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace emf {

namespace {

// An edge from its top end down, and the rows of the box it crosses.
struct Edge {
    double x0, y0, dx, dy; // dy > 0
    int firstRow, lastRow;
    int winding; // +1 running down, -1 running up
};

bool finitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

void addEdges(const QPolygonF& polygon, const QRect& box, std::vector<Edge>& edges)
{
    QPolygonF points;
    points.reserve(polygon.size());
    for (const QPointF& p : polygon)
        if (finitePoint(p))
            points.append(p);
    const qsizetype n = points.size();
    if (n < 3)
        return;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % n];
        if (a.y() == b.y())
            continue;
        const bool down = b.y() > a.y();
        const QPointF& top = down ? a : b;
        const QPointF& bottom = down ? b : a;
        // The rows r with top <= r < bottom: a centre on the top end is in, on the bottom out.
        const double first = std::max(std::ceil(top.y()), double(box.top()));
        const double last = std::min(std::ceil(bottom.y()) - 1, double(box.bottom()));
        if (first > last)
            continue;
        edges.push_back({top.x(), top.y(), bottom.x() - top.x(), bottom.y() - top.y(), int(first), int(last),
                         down ? 1 : -1});
    }
}

// The first column at or right of x, within left..right + 1 (not a number counts as far left).
int columnAtOrAfter(double x, const QRect& box)
{
    if (!(x > box.left()))
        return box.left();
    if (!(x <= double(box.right()) + 1))
        return box.right() + 1;
    return int(std::ceil(x));
}

struct Crossing {
    int column;
    int winding;
};

// The runs of one row from its crossings: pixel x is inside when the crossings at or left of
// it add up to an inside count under the rule.
class RowRuns {
public:
    RowRuns(Qt::FillRule rule, const QRect& box) : winding_(rule == Qt::WindingFill), box_(box) {}

    const std::vector<Span>& runs(std::vector<Crossing>& crossings)
    {
        runs_.clear();
        in_ = false;
        // Few crossings are sorted; a row with many of them (a long zigzag) is counted column
        // by column instead, which costs the row's width and no more.
        if (crossings.size() * 16 < std::size_t(box_.width()))
            sorted(crossings);
        else
            counted(crossings);
        if (in_)
            run(start_, box_.right() + 1);
        return runs_;
    }

private:
    int weight(const Crossing& c) const { return winding_ ? c.winding : 1; }
    bool inside(int count) const { return winding_ ? count != 0 : (count & 1) != 0; }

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

    void run(int left, int right)
    {
        if (left >= right)
            return;
        if (!runs_.empty() && runs_.back().right == left)
            runs_.back().right = right;
        else
            runs_.push_back({left, right});
    }

    void sorted(std::vector<Crossing>& crossings)
    {
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.column < b.column; });
        int count = 0;
        for (std::size_t i = 0; i < crossings.size();) {
            const int column = crossings[i].column;
            for (; i < crossings.size() && crossings[i].column == column; ++i)
                count += weight(crossings[i]);
            step(column, count);
        }
    }

    void counted(const std::vector<Crossing>& crossings)
    {
        const int left = box_.left();
        change_.resize(std::size_t(box_.width()) + 1, 0);
        for (const Crossing& c : crossings)
            change_[std::size_t(c.column - left)] += weight(c);
        int count = 0;
        for (int x = left; x <= box_.right(); ++x) {
            int& change = change_[std::size_t(x - left)];
            count += change;
            change = 0;
            step(x, count);
        }
        change_.back() = 0;
    }

    bool winding_;
    QRect box_;
    std::vector<Span> runs_;
    bool in_ = false; // inside at the last step
    int start_ = 0;   // where the run being made began
    std::vector<int> change_; // per column of the box, and one past it
};

} // namespace

QRegion regionFromPolygons(std::span<const QPolygonF> polygons, Qt::FillRule rule, const QRect& box)
{
    if (box.isEmpty())
        return QRegion();
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : polygons)
        addEdges(polygon, box, edges);
    if (edges.empty())
        return QRegion();
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });

    RowRuns rowRuns(rule, box);
    BandWriter out;
    std::vector<std::size_t> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    for (int row = edges.front().firstRow; row <= box.bottom(); ++row) {
        if (active.empty()) {
            if (next == edges.size())
                break;
            row = std::max(row, edges[next].firstRow);
        }
        while (next < edges.size() && edges[next].firstRow <= row)
            active.push_back(next++);
        std::erase_if(active, [&](std::size_t e) { return edges[e].lastRow < row; });
        crossings.clear();
        for (const std::size_t index : active) {
            const Edge& e = edges[index];
            // Multiplied before it is divided: on whole-pixel vertices a crossing on a pixel
            // centre comes out exact, so the edge rule holds.
            const double x = e.x0 + (row - e.y0) * e.dx / e.dy;
            crossings.push_back({columnAtOrAfter(x, box), e.winding});
        }
        const std::vector<Span>& runs = rowRuns.runs(crossings);
        out.add(row, row + 1, runs);
    }
    return out.finish();
}

} // namespace emf
