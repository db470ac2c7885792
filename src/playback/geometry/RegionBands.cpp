#include "playback/geometry/RegionBands.h"

#include <algorithm>
#include <limits>

namespace emf {

namespace {

// True when the rectangles already are a region's bands (a region record as GDI writes it):
// rectangles of a band share their rows and neither overlap nor touch, bands do not overlap.
bool banded(std::span<const QRect> rects)
{
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const QRect& a = rects[i - 1];
        const QRect& b = rects[i];
        const bool sameBand = a.top() == b.top() && a.bottom() == b.bottom();
        if (sameBand ? b.left() <= a.right() + 1 : b.top() <= a.bottom())
            return false;
    }
    return true;
}

QRegion fromBandedRects(std::span<const QRect> rects)
{
    if (rects.size() == 1)
        return QRegion(rects.front());
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace

void BandWriter::add(int top, int bottom, std::span<const Span> runs)
{
    if (runs.empty() || bottom <= top) {
        joinable_ = false;
        return;
    }
    const std::size_t last = rects_.size() - lastBand_;
    bool same = joinable_ && top == lastBottom_ && last == runs.size();
    for (std::size_t i = 0; same && i < runs.size(); ++i) {
        const QRect& r = rects_[lastBand_ + i];
        same = r.left() == runs[i].left && r.right() + 1 == runs[i].right;
    }
    if (same) {
        for (std::size_t i = lastBand_; i < rects_.size(); ++i)
            rects_[i].setBottom(bottom - 1);
    } else {
        lastBand_ = rects_.size();
        for (const Span& run : runs)
            rects_.emplace_back(QPoint(run.left, top), QPoint(run.right - 1, bottom - 1));
    }
    lastBottom_ = bottom;
    joinable_ = true;
}

QRegion BandWriter::finish()
{
    QRegion region;
    if (!rects_.empty() && rects_.size() <= std::size_t(std::numeric_limits<int>::max()))
        region = fromBandedRects(rects_);
    rects_.clear();
    lastBand_ = 0;
    joinable_ = false;
    return region;
}

QRegion regionFromRects(std::span<const QRect> input, const QRect& box)
{
    std::vector<QRect> rects;
    rects.reserve(input.size());
    for (const QRect& r : input) {
        const QRect cut = r.normalized() & box;
        if (!cut.isEmpty())
            rects.push_back(cut);
    }
    if (rects.empty())
        return QRegion();
    if (banded(rects))
        return fromBandedRects(rects);

    // A sweep from top to bottom over the rectangles' edges. Each column between two distinct
    // left or right edges keeps how many rectangles cover it, as a difference from the column
    // before; a band between two distinct tops or bottoms reads its runs off those counts. The
    // work is n log n for the sorting and, per band, the number of columns: both are bounded by
    // the box.
    std::vector<int> columns;
    columns.reserve(2 * rects.size());
    for (const QRect& r : rects) {
        columns.push_back(r.left());
        columns.push_back(r.right() + 1);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    auto column = [&](int x) { return int(std::lower_bound(columns.begin(), columns.end(), x) - columns.begin()); };

    struct Edge {
        int y;
        int from, to; // columns
        int change;   // +1 where a rectangle starts, -1 below its last row
    };
    std::vector<Edge> edges;
    edges.reserve(2 * rects.size());
    for (const QRect& r : rects) {
        const int from = column(r.left());
        const int to = column(r.right() + 1);
        edges.push_back({r.top(), from, to, +1});
        edges.push_back({r.bottom() + 1, from, to, -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y < b.y; });

    std::vector<int> coverChange(columns.size(), 0);
    std::vector<Span> runs;
    BandWriter out;
    int open = 0; // rectangles covering the band
    for (std::size_t i = 0; i < edges.size();) {
        const int top = edges[i].y;
        for (; i < edges.size() && edges[i].y == top; ++i) {
            coverChange[std::size_t(edges[i].from)] += edges[i].change;
            coverChange[std::size_t(edges[i].to)] -= edges[i].change;
            open += edges[i].change;
        }
        if (i == edges.size())
            break;
        runs.clear();
        if (open > 0) {
            int cover = 0;
            int start = 0;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const int before = cover;
                cover += coverChange[c];
                if (before == 0 && cover > 0)
                    start = columns[c];
                else if (before > 0 && cover == 0)
                    runs.push_back({start, columns[c]});
            }
        }
        out.add(top, edges[i].y, runs);
    }
    return out.finish();
}

} // namespace emf
