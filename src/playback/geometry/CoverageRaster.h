#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <Qt>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// The areas are held in fixed point, 2^20 to a pixel: a row's running sum then adds in one
// step where a float's waits for the one before, and comes out the same whatever the order of
// the edges. Each edge's part of a row is rounded so that what its cells hold adds up to its
// rounded whole, a few millionths of a pixel off at most. The sums wrap around 2^32, which the
// odd-even fold (modulo 2^21) does not see; under the winding rule coverage is full up to 2047
// windings.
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

    // Sweeps the box row by row, top down. For each row with coverage, spans receives the
    // pixels from x on whose coverage varies (alpha, 0 to 255 each), then run the pixels
    // after them, all of one coverage (none when it is 0):
    //   sink.span(y, x, std::span<const std::uint8_t> alpha)
    //   sink.run(y, x, count, alpha)
    // in box coordinates plus the box's corner, that is, the points' own.
    template <typename Sink>
    void sweep(Qt::FillRule rule, Sink& sink);

private:
    // An edge from top to bottom; direction is -1 for one that runs upwards. In the points' own
    // coordinates (x where the edge's line meets row 0), not the box's: what an edge adds to a
    // pixel then does not depend on where the box starts, and a figure cut to the rows or
    // columns of a clip gets the coverage it gets over the whole page there (a page drawn in
    // bands comes out as one drawn whole).
    struct Edge {
        double x, top, bottom, dxdy, direction;
    };
    static constexpr int kBandRows = 32;
    // Untouched cells between touched ones handed over as a run of their own, at the least.
    static constexpr int kShortestRun = 16;

    void addEdge(QPointF a, QPointF b);
    void sortByFirstBand();
    void addLine(const Edge& e, int top, int bottom);
    void addLineInside(const Edge& e, int firstRow, double y0, double y1, double x0);
    void addVerticalRows(double x, std::int32_t sign, int firstRow, int row, int lastRow, std::uint32_t* cells);
    void addSpan(int row, double x0, double x1, double h);
    void addSpanInside(int row, double x0, double x1, double h, std::int32_t sign);
    void addColumns(int row, double x0, double x1, double floor0, double floor1, double h, std::int32_t sign);
    template <Qt::FillRule rule, typename Sink>
    void sweepBands(Sink& sink);
    template <Qt::FillRule rule, typename Sink>
    void sweepRow(int row, int deviceY, Sink& sink);
    template <typename Sink>
    void sweepRectangle(const QRectF& r, Sink& sink);
    // The alphas of the cells [from, to), the running sum carried on; the cells from to up to
    // zeros (untouched) may be summed too.
    template <Qt::FillRule rule>
    bool sumCells(std::uint32_t* cells, int from, int to, int zeros, std::uint32_t& sum);
    void touch(int row, int first, int last);
    void touchPair(int row, int k);
    // The first cell from x on of a row that no edge touched, or that one touched before end.
    int nextUntouched(const std::uint64_t* touched, int x) const;
    static int nextTouched(const std::uint64_t* touched, int x, int end);

    // The word of the touched bits a cell's is in (cells are never left of 0).
    static unsigned wordOf(int cell) { return unsigned(cell) / 64; }

    static constexpr int kAreaBits = 20;
    static constexpr std::uint32_t kWholePixel = std::uint32_t(1) << kAreaBits;

    // An area (at most a few pixels) in fixed point, rounded.
    static std::uint32_t fixed(double area)
    {
        return std::uint32_t(std::int32_t(area * kWholePixel + (area < 0 ? -0.5 : 0.5)));
    }

    // fixed() of an area of 0 or more.
    static std::int32_t positiveFixed(double area) { return std::int32_t(area * kWholePixel + 0.5); }

    template <Qt::FillRule rule>
    static std::uint8_t alpha(std::uint32_t sum)
    {
        std::uint32_t coverage = std::int32_t(sum) < 0 ? 0 - sum : sum;
        if constexpr (rule == Qt::OddEvenFill) {
            coverage &= 2 * kWholePixel - 1;
            coverage = std::min(coverage, 2 * kWholePixel - coverage);
        }
        return std::uint8_t((std::min(coverage, kWholePixel) * 255 + kWholePixel / 2) >> kAreaBits);
    }

    QRect box_;
    int width_ = 0;
    std::size_t stride_ = 0;
    std::vector<Edge> edges_;
    std::vector<Edge> sorted_;
    std::vector<std::size_t> bandStarts_;
    std::vector<const Edge*> active_;
    std::vector<std::uint32_t> cells_;
    // A bit for each cell an edge touched, words_ words to a row.
    std::vector<std::uint64_t> touched_;
    std::size_t words_ = 0;
    std::vector<std::uint8_t> alphas_;
    int rowFirst_[kBandRows];
    int rowLast_[kBandRows];
    QPointF start_, current_;
    std::optional<QRectF> rectangle_;
};

template <typename Sink>
void CoverageRaster::sweep(Qt::FillRule rule, Sink& sink)
{
    if (alphas_.empty())
        alphas_.resize(1);
    if (rectangle_) {
        sweepRectangle(*rectangle_, sink);
        rectangle_.reset();
        edges_.clear();
        return;
    }
    closeFigure();
    if (edges_.empty() || box_.isEmpty())
        return;
    sortByFirstBand();
    // The cells and their bits are all zero between figures (each row's sweep clears what it
    // read), so a figure only grows them.
    if (cells_.size() < stride_ * kBandRows)
        cells_.resize(stride_ * kBandRows, 0);
    if (touched_.size() < words_ * kBandRows)
        touched_.resize(words_ * kBandRows, 0);
    if (alphas_.size() < stride_)
        alphas_.resize(stride_);
    if (rule == Qt::WindingFill)
        sweepBands<Qt::WindingFill>(sink);
    else
        sweepBands<Qt::OddEvenFill>(sink);
    edges_.clear();
}

template <Qt::FillRule rule, typename Sink>
void CoverageRaster::sweepBands(Sink& sink)
{
    active_.clear();
    std::size_t next = 0;
    const int height = box_.height();
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        const double bandEnd = double(box_.top()) + top + rows;
        // Bands no edge reaches are skipped: the figure has no inside there.
        if (active_.empty() && (next == sorted_.size() || sorted_[next].top >= bandEnd)) {
            if (next == sorted_.size())
                break;
            continue;
        }
        for (int y = 0; y < rows; ++y) {
            rowFirst_[y] = width_;
            rowLast_[y] = -1;
        }
        while (next < sorted_.size() && sorted_[next].top < bandEnd)
            active_.push_back(&sorted_[next++]);
        for (const Edge* edge : active_)
            addLine(*edge, top, top + rows);
        std::erase_if(active_, [&](const Edge* edge) { return edge->bottom <= bandEnd; });
        for (int y = 0; y < rows; ++y)
            sweepRow<rule>(y, box_.top() + top + y, sink);
    }
}

template <Qt::FillRule rule, typename Sink>
void CoverageRaster::sweepRow(int row, int deviceY, Sink& sink)
{
    const int first = rowFirst_[row];
    if (first > rowLast_[row])
        return;
    const int end = std::min(rowLast_[row], width_ - 1) + 1;
    std::uint32_t* cells = cells_.data() + std::size_t(row) * stride_;
    std::uint64_t* touched = touched_.data() + std::size_t(row) * words_;
    std::uint32_t sum = 0;
    // Runs of touched cells vary from pixel to pixel; between them the coverage stays. A gap
    // too short to pay for a run of its own is swept with the cells around it.
    for (int x = first; x < end;) {
        int varying = std::min(nextUntouched(touched, x), end);
        int nextRun = varying < end ? nextTouched(touched, varying, end) : end;
        while (nextRun < end && nextRun - varying < kShortestRun) {
            varying = std::min(nextUntouched(touched, nextRun), end);
            nextRun = varying < end ? nextTouched(touched, varying, end) : end;
        }
        // After the last touched cell the coverage stays to the box's right side.
        if (nextRun == end)
            nextRun = width_;
        if (sumCells<rule>(cells, x, varying, nextRun, sum))
            sink.span(deviceY, box_.left() + x, std::span<const std::uint8_t>(alphas_.data(), std::size_t(varying - x)));
        const std::uint8_t a = alpha<rule>(sum);
        if (a != 0 && nextRun > varying)
            sink.run(deviceY, box_.left() + varying, nextRun - varying, a);
        x = nextRun;
    }
    cells[width_] = 0;
    // A figure's row mostly touches a word or two: those stored, any between filled.
    const unsigned firstWord = wordOf(first), lastWord = wordOf(std::min(rowLast_[row], width_));
    touched[firstWord] = 0;
    touched[lastWord] = 0;
    if (lastWord > firstWord + 1)
        std::fill(touched + firstWord + 1, touched + lastWord, 0);
}

template <typename Sink>
void CoverageRaster::sweepRectangle(const QRectF& r, Sink& sink)
{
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
    for (int y = int(inBox.top()), bottom = int(std::ceil(inBox.bottom())); y < bottom; ++y) {
        const double rowPart = std::min(inBox.bottom(), y + 1.0) - std::max(inBox.top(), double(y));
        const int deviceY = box_.top() + y;
        if (fullFrom > left) {
            alphas_[0] = level(rowPart * leftPart);
            sink.span(deviceY, box_.left() + left, std::span<const std::uint8_t>(alphas_.data(), 1));
        }
        if (const std::uint8_t a = level(rowPart); a != 0 && fullTo > fullFrom)
            sink.run(deviceY, box_.left() + fullFrom, fullTo - fullFrom, a);
        if (fullTo < right && right - 1 > left) {
            alphas_[0] = level(rowPart * rightPart);
            sink.span(deviceY, box_.left() + right - 1, std::span<const std::uint8_t>(alphas_.data(), 1));
        }
    }
}

template <Qt::FillRule rule>
Q_ALWAYS_INLINE bool CoverageRaster::sumCells(std::uint32_t* cells, int from, int to, int zeros, std::uint32_t& sum)
{
    std::uint8_t* alphas = alphas_.data() - from;
    unsigned any = 0;
    int k = from;
#ifdef __SSE2__
    // alpha() of the running sums four cells at a time, in the same integer steps: a prefix
    // sum within the four lanes, the sum so far added to each, and the fold done on all four.
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi32(int(kWholePixel));
    const __m128i half = _mm_set1_epi32(int(kWholePixel / 2));
    __m128i running = _mm_set1_epi32(int(sum));
    __m128i anyLanes = zero;
    // The last four may reach into the zeros after the span, which leave the sum as it is
    // and give the alpha of its last cell.
    const int last = to + 3 <= zeros ? to : to - 3;
    for (; k < last; k += 4) {
        auto* at = reinterpret_cast<__m128i*>(cells + k);
        __m128i sums = _mm_loadu_si128(at);
        _mm_storeu_si128(at, zero);
        sums = _mm_add_epi32(sums, _mm_slli_si128(sums, 4));
        sums = _mm_add_epi32(sums, _mm_slli_si128(sums, 8));
        sums = _mm_add_epi32(sums, running);
        running = _mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i sign = _mm_srai_epi32(sums, 31);
        __m128i coverage = _mm_sub_epi32(_mm_xor_si128(sums, sign), sign);
        if constexpr (rule == Qt::OddEvenFill) {
            coverage = _mm_and_si128(coverage, _mm_set1_epi32(int(2 * kWholePixel - 1)));
            const __m128i mirrored = _mm_sub_epi32(_mm_set1_epi32(int(2 * kWholePixel)), coverage);
            const __m128i larger = _mm_cmpgt_epi32(coverage, mirrored);
            coverage = _mm_or_si128(_mm_and_si128(larger, mirrored), _mm_andnot_si128(larger, coverage));
        } else {
            // 2^31 (2048 windings) reads as negative here and is as full as any larger one.
            const __m128i full = _mm_or_si128(_mm_cmpgt_epi32(coverage, whole), _mm_srai_epi32(coverage, 31));
            coverage = _mm_or_si128(_mm_and_si128(full, whole), _mm_andnot_si128(full, coverage));
        }
        const __m128i levels = _mm_srli_epi32(
            _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(coverage, 8), coverage), half), kAreaBits);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(levels, zero), zero);
        anyLanes = _mm_or_si128(anyLanes, bytes);
        const int four = _mm_cvtsi128_si32(bytes);
        std::memcpy(alphas + k, &four, sizeof four);
    }
    sum = std::uint32_t(_mm_cvtsi128_si32(running));
    any = unsigned(_mm_cvtsi128_si32(anyLanes));
#endif
    for (; k < to; ++k) {
        sum += cells[k];
        cells[k] = 0;
        const std::uint8_t a = alpha<rule>(sum);
        alphas[k] = a;
        any |= a;
    }
    return any != 0;
}

inline int CoverageRaster::nextUntouched(const std::uint64_t* touched, int x) const
{
    unsigned word = wordOf(x);
    std::uint64_t clear = ~touched[word] & (~std::uint64_t(0) << (unsigned(x) % 64));
    while (clear == 0) {
        if (++word == words_)
            return width_ + 1;
        clear = ~touched[word];
    }
    return int(word * 64 + unsigned(std::countr_zero(clear)));
}

inline int CoverageRaster::nextTouched(const std::uint64_t* touched, int x, int end)
{
    unsigned word = wordOf(x);
    std::uint64_t set = touched[word] & (~std::uint64_t(0) << (unsigned(x) % 64));
    const unsigned lastWord = wordOf(end - 1);
    while (set == 0) {
        if (++word > lastWord)
            return end;
        set = touched[word];
    }
    return std::min(int(word * 64 + unsigned(std::countr_zero(set))), end);
}

} // namespace emf
