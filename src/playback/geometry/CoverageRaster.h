#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <Qt>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace emf {

// The player's antialiasing rasterizer: the exact area of every pixel inside a figure.
//
// Each edge adds its signed area to the cells of the pixels it passes: a cell holds what the
// edges passing its pixel add to the coverage of the pixels from it rightwards, so that one
// running sum along a row gives each pixel's coverage (its winding number, where no edge
// passes it). Edges are gathered first, then the box is swept a band of rows at a time, so that
// what the edges add stays in the cache. Time goes with the pixels the edges pass plus the
// area swept, whatever the number of edges crossing a row, and a figure costs no set-up
// beyond its own cells: thousands of small figures cost what their pixels cost.
//
// Coverage is folded by the fill rule as GDI+ and Qt fold it: any winding counts under the
// winding rule, odd ones under the odd-even rule.
class CoverageRaster {
public:
    // Starts a figure whose pixels of interest are box (in the coordinates of its points);
    // what lies outside the box is cut off, its winding still counted inside.
    void begin(const QRect& box);

    void moveTo(const QPointF& p);
    void lineTo(const QPointF& p);
    void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& p);
    // Closes the current figure (every figure of a fill is closed; moveTo closes the last).
    void closeFigure();
    // Makes the figure a rectangle with sides along the axes, in place of any edges added: its
    // pixels are covered by their row's part of it times their column's, with no edges to
    // walk.
    void setRectangle(const QRectF& rectangle) { rectangle_ = rectangle; }

    // Ends the figure; from then on it may be swept, by several threads at once.
    void finish();

    static constexpr int kBandRows = 32;

    // What one sweep works in: the cells of a band of rows, a bit for each cell an edge
    // touched, a row's coverage, the edges reaching into the band. A thread keeps its own from
    // figure to figure: the cells and bits are all zero between sweeps (each row's sweep
    // clears what it read), so a figure only grows them.
    class Rows;

    // Sweeps the box row by row, top down. For each row with coverage, spans receives the
    // pixels from x on whose coverage varies (alpha, 0 to 255 each), then run the pixels
    // after them, all of one coverage (none when it is 0):
    //   sink.span(y, x, std::span<const std::uint8_t> alpha)
    //   sink.run(y, x, count, alpha)
    // in box coordinates plus the box's corner, that is, the points' own.
    template <typename Sink>
    void sweep(Qt::FillRule rule, Sink& sink);
    // The same for the rows [fromRow, toRow) of a finished figure's box alone, fromRow a
    // multiple of kBandRows: each row comes out exactly as a sweep of the whole box makes it,
    // so that bands of one figure can be swept on threads of their own, each with its rows.
    template <typename Sink>
    void sweep(Qt::FillRule rule, Sink& sink, int fromRow, int toRow, Rows& rows) const;

private:
    // An edge from top to bottom; direction is -1 for one that runs upwards.
    struct Edge {
        double x, top, bottom, dxdy, direction;
    };
    // Untouched cells between touched ones handed over as a run of their own, at the least.
    static constexpr int kShortestRun = 16;

    static std::size_t bandOf(const Edge& e) { return e.top <= 0 ? 0 : std::size_t(e.top) / kBandRows; }
    void addEdge(QPointF a, QPointF b);
    void sortByFirstBand();
    void addLine(Rows& rows, const Edge& e, int top, int bottom) const;
    void addSpan(Rows& rows, int row, double x0, double x1, double h) const;
    template <typename Sink>
    void sweepRow(Rows& rows, int row, int deviceY, Qt::FillRule rule, Sink& sink) const;
    template <typename Sink>
    void sweepRectangle(const QRectF& r, Sink& sink, int fromRow, int toRow, Rows& rows) const;
    template <Qt::FillRule rule>
    static bool sumCells(float* cells, std::uint8_t* alphas, int from, int to, float& sum);
    void touch(Rows& rows, int row, int first, int last) const;
    // The first cell from x on of a row that no edge touched, or that one touched before end.
    int nextUntouched(const std::uint64_t* touched, int x) const;
    static int nextTouched(const std::uint64_t* touched, int x, int end);

    static std::uint8_t alpha(float sum, Qt::FillRule rule)
    {
        float coverage = std::abs(sum);
        if (rule == Qt::OddEvenFill && coverage > 1.0f) {
            coverage -= 2.0f * std::floor(coverage * 0.5f);
            if (coverage > 1.0f)
                coverage = 2.0f - coverage;
        }
        return std::uint8_t(std::min(coverage, 1.0f) * 255.0f + 0.5f);
    }

    QRect box_;
    int width_ = 0;
    std::size_t stride_ = 0;
    std::size_t words_ = 0; // words of touch bits to a row
    std::vector<Edge> edges_;
    std::vector<Edge> sorted_; // by the band each starts in, once finished
    std::vector<std::size_t> bandStarts_;
    QPointF start_, current_;
    std::optional<QRectF> rectangle_;
    bool finished_ = false;
    std::unique_ptr<Rows> rows_; // for sweeps of the whole box
};

class CoverageRaster::Rows {
    friend class CoverageRaster;
    void fit(std::size_t stride, std::size_t words)
    {
        if (cells.size() < stride * kBandRows)
            cells.resize(stride * kBandRows, 0.0f);
        if (touched.size() < words * kBandRows)
            touched.resize(words * kBandRows, 0);
        if (alphas.size() < stride)
            alphas.resize(stride);
    }
    std::vector<float> cells;
    std::vector<std::uint64_t> touched;
    std::vector<std::uint8_t> alphas = std::vector<std::uint8_t>(1);
    std::vector<const Edge*> active;
    int first[kBandRows];
    int last[kBandRows];
};

template <typename Sink>
void CoverageRaster::sweep(Qt::FillRule rule, Sink& sink)
{
    finish();
    if (!rows_)
        rows_ = std::make_unique<Rows>();
    sweep(rule, sink, 0, box_.height(), *rows_);
}

template <typename Sink>
void CoverageRaster::sweep(Qt::FillRule rule, Sink& sink, int fromRow, int toRow, Rows& rows) const
{
    if (rectangle_) {
        sweepRectangle(*rectangle_, sink, fromRow, toRow, rows);
        return;
    }
    if (sorted_.empty() || box_.isEmpty())
        return;
    rows.fit(stride_, words_);
    // The edges of the bands above that reach into the first: those a sweep from the top would
    // still hold there, in the same order.
    std::vector<const Edge*>& active = rows.active;
    active.clear();
    std::size_t next = 0;
    for (; next < sorted_.size() && bandOf(sorted_[next]) < std::size_t(fromRow / kBandRows); ++next)
        if (sorted_[next].bottom > fromRow)
            active.push_back(&sorted_[next]);
    const int height = std::min(toRow, box_.height());
    for (int top = fromRow; top < height; top += kBandRows) {
        const int count = std::min(kBandRows, height - top);
        // Bands no edge reaches are skipped: the figure has no inside there.
        if (active.empty() && (next == sorted_.size() || sorted_[next].top >= top + count)) {
            if (next == sorted_.size())
                break;
            continue;
        }
        for (int y = 0; y < count; ++y) {
            rows.first[y] = width_;
            rows.last[y] = -1;
        }
        while (next < sorted_.size() && sorted_[next].top < top + count)
            active.push_back(&sorted_[next++]);
        for (const Edge* edge : active)
            addLine(rows, *edge, top, top + count);
        std::erase_if(active, [&](const Edge* edge) { return edge->bottom <= top + count; });
        for (int y = 0; y < count; ++y)
            sweepRow(rows, y, box_.top() + top + y, rule, sink);
    }
}

template <typename Sink>
void CoverageRaster::sweepRow(Rows& rows, int row, int deviceY, Qt::FillRule rule, Sink& sink) const
{
    const int first = rows.first[row];
    const int last = rows.last[row];
    if (first > last)
        return;
    const int end = std::min(last, width_ - 1) + 1;
    float* cells = rows.cells.data() + std::size_t(row) * stride_;
    std::uint64_t* touched = rows.touched.data() + std::size_t(row) * words_;
    std::uint8_t* alphas = rows.alphas.data();
    float sum = 0;
    // Runs of touched cells vary from pixel to pixel; between them the coverage stays. A gap
    // too short to pay for a run of its own is swept with the cells around it.
    for (int x = first; x < end;) {
        int varying = std::min(nextUntouched(touched, x), end);
        int nextRun = varying < end ? nextTouched(touched, varying, end) : end;
        while (nextRun < end && nextRun - varying < kShortestRun) {
            varying = std::min(nextUntouched(touched, nextRun), end);
            nextRun = varying < end ? nextTouched(touched, varying, end) : end;
        }
        const bool any = rule == Qt::WindingFill ? sumCells<Qt::WindingFill>(cells, alphas, x, varying, sum)
                                                 : sumCells<Qt::OddEvenFill>(cells, alphas, x, varying, sum);
        if (any)
            sink.span(deviceY, box_.left() + x, std::span<const std::uint8_t>(alphas, std::size_t(varying - x)));
        // After the last touched cell the coverage stays to the box's right side.
        if (nextRun == end)
            nextRun = width_;
        const std::uint8_t a = alpha(sum, rule);
        if (a != 0 && nextRun > varying)
            sink.run(deviceY, box_.left() + varying, nextRun - varying, a);
        x = nextRun;
    }
    cells[width_] = 0;
    std::fill(touched + first / 64, touched + std::min(last, width_) / 64 + 1, 0);
}

template <typename Sink>
void CoverageRaster::sweepRectangle(const QRectF& r, Sink& sink, int fromRow, int toRow, Rows& rows) const
{
    std::uint8_t* alpha = rows.alphas.data();
    const QRectF inBox = r.translated(-QPointF(box_.topLeft())) & QRectF(0, 0, width_, box_.height());
    if (inBox.isEmpty())
        return;
    const int left = int(inBox.left()), right = int(std::ceil(inBox.right()));
    // The parts of the first and last columns inside (one column: the rectangle's width).
    const double leftPart = std::min(inBox.right(), left + 1.0) - inBox.left();
    const double rightPart = right - 1 > left ? inBox.right() - (right - 1) : 0;
    const int fullFrom = leftPart < 1 ? left + 1 : left;
    const int fullTo = rightPart > 0 && rightPart < 1 ? right - 1 : right;
    auto level = [](double coverage) { return std::uint8_t(std::min(coverage, 1.0) * 255.0 + 0.5); };
    const int top = std::max(int(inBox.top()), fromRow);
    const int bottom = std::min(int(std::ceil(inBox.bottom())), toRow);
    for (int y = top; y < bottom; ++y) {
        const double rowPart = std::min(inBox.bottom(), y + 1.0) - std::max(inBox.top(), double(y));
        const int deviceY = box_.top() + y;
        if (fullFrom > left) {
            *alpha = level(rowPart * leftPart);
            sink.span(deviceY, box_.left() + left, std::span<const std::uint8_t>(alpha, 1));
        }
        if (const std::uint8_t a = level(rowPart); a != 0 && fullTo > fullFrom)
            sink.run(deviceY, box_.left() + fullFrom, fullTo - fullFrom, a);
        if (fullTo < right && right - 1 > left) {
            *alpha = level(rowPart * rightPart);
            sink.span(deviceY, box_.left() + right - 1, std::span<const std::uint8_t>(alpha, 1));
        }
    }
}

template <Qt::FillRule rule>
bool CoverageRaster::sumCells(float* cells, std::uint8_t* alphaRow, int from, int to, float& sum)
{
    std::uint8_t* alphas = alphaRow - from;
    unsigned any = 0;
    for (int k = from; k < to; ++k) {
        sum += cells[k];
        cells[k] = 0;
        const std::uint8_t a = alpha(sum, rule);
        alphas[k] = a;
        any |= a;
    }
    return any != 0;
}

inline int CoverageRaster::nextUntouched(const std::uint64_t* touched, int x) const
{
    int word = x / 64;
    std::uint64_t clear = ~touched[word] & (~std::uint64_t(0) << (x % 64));
    while (clear == 0) {
        if (std::size_t(++word) == words_)
            return width_ + 1;
        clear = ~touched[word];
    }
    return word * 64 + std::countr_zero(clear);
}

inline int CoverageRaster::nextTouched(const std::uint64_t* touched, int x, int end)
{
    int word = x / 64;
    std::uint64_t set = touched[word] & (~std::uint64_t(0) << (x % 64));
    const int lastWord = (end - 1) / 64;
    while (set == 0) {
        if (++word > lastWord)
            return end;
        set = touched[word];
    }
    return std::min(word * 64 + std::countr_zero(set), end);
}

} // namespace emf
