#include "CoverageRaster.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace emf {

namespace {

// How far the lines standing for a curve may stray from it, in pixels, and how many there
// may be for one curve.
constexpr double kFlatness = 0.1;
constexpr int kMaxCurveLines = 1024;

} // namespace

void CoverageRaster::begin(const QRect& box)
{
    box_ = box;
    width_ = std::max(box.width(), 0);
    stride_ = std::size_t(width_) + 1;
    words_ = stride_ / 64 + 1;
    edges_.clear();
    rectangle_.reset();
    start_ = current_ = QPointF();
}

void CoverageRaster::moveTo(const QPointF& p)
{
    closeFigure();
    start_ = current_ = p;
}

void CoverageRaster::lineTo(const QPointF& p)
{
    addEdge(current_, p);
    current_ = p;
}

void CoverageRaster::cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& p)
{
    const QPointF from = current_, a = c1, b = c2, to = p;
    // Lines close enough to the curve (Wang's bound on its second differences).
    const QPointF d1 = from - 2 * a + b, d2 = a - 2 * b + to;
    const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    const int lines = std::clamp(int(std::ceil(std::sqrt(0.75 * bend / kFlatness))), 1, kMaxCurveLines);
    QPointF last = from;
    for (int i = 1; i <= lines; ++i) {
        const double t = double(i) / lines, s = 1 - t;
        const QPointF next = i == lines ? to : s * s * s * from + 3 * s * s * t * a + 3 * s * t * t * b + t * t * t * to;
        addEdge(last, next);
        last = next;
    }
    current_ = to;
}

void CoverageRaster::closeFigure()
{
    addEdge(current_, start_);
    current_ = start_;
}

inline void CoverageRaster::touch(int row, int first, int last)
{
    rowFirst_[row] = std::min(rowFirst_[row], first);
    rowLast_[row] = std::max(rowLast_[row], last);
    std::uint64_t* words = touched_.data() + std::size_t(row) * words_;
    const unsigned firstWord = wordOf(first), lastWord = wordOf(last);
    const std::uint64_t from = ~std::uint64_t(0) << (unsigned(first) % 64);
    const std::uint64_t to = ~std::uint64_t(0) >> (63 - unsigned(last) % 64);
    if (firstWord == lastWord) [[likely]] {
        words[firstWord] |= from & to;
        return;
    }
    words[firstWord] |= from;
    for (unsigned w = firstWord + 1; w < lastWord; ++w)
        words[w] = ~std::uint64_t(0);
    words[lastWord] |= to;
}

// touch(row, k, k + 1) for a cell and the next, the case of every steep edge: no words to
// walk, the two bits set whether or not they share a word.
inline void CoverageRaster::touchPair(int row, int k)
{
    rowFirst_[row] = std::min(rowFirst_[row], k);
    rowLast_[row] = std::max(rowLast_[row], k + 1);
    std::uint64_t* words = touched_.data() + std::size_t(row) * words_;
    const unsigned word = wordOf(k), bit = unsigned(k) % 64;
    words[word] |= std::uint64_t(3) << bit;
    if (bit == 63) [[unlikely]]
        words[word + 1] |= 1;
}

void CoverageRaster::addEdge(QPointF a, QPointF b)
{
    if (a.y() == b.y())
        return; // a level edge adds nothing
    double direction = 1;
    if (a.y() > b.y()) {
        std::swap(a, b);
        direction = -1;
    }
    if (b.y() <= box_.top() || a.y() >= box_.top() + box_.height() || std::min(a.x(), b.x()) >= box_.left() + width_)
        return; // above, below or right of every pixel
    if (!std::isfinite(a.x()) || !std::isfinite(b.x()))
        return;
    const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
    edges_.push_back({a.x() - a.y() * dxdy, a.y(), b.y(), dxdy, direction});
}

// The edges in the order of the band each starts in (a counting sort: the bands are few).
void CoverageRaster::sortByFirstBand()
{
    const std::size_t bands = std::size_t(box_.height() / kBandRows + 1);
    const double boxTop = box_.top();
    auto bandOf = [&](const Edge& e) {
        return e.top <= boxTop ? std::size_t(0) : std::size_t(e.top - boxTop) / kBandRows;
    };
    bandStarts_.assign(bands + 1, 0);
    for (const Edge& edge : edges_)
        ++bandStarts_[bandOf(edge) + 1];
    for (std::size_t band = 0; band < bands; ++band)
        bandStarts_[band + 1] += bandStarts_[band];
    sorted_.resize(edges_.size());
    for (const Edge& edge : edges_)
        sorted_[bandStarts_[bandOf(edge)]++] = edge;
}

// What an edge adds to the rows of one band, [top, bottom) of the box.
void CoverageRaster::addLine(const Edge& e, int top, int bottom)
{
    const int firstRow = box_.top() + top;
    const double y0 = std::max(e.top, double(firstRow));
    const double y1 = std::min(e.bottom, double(box_.top() + bottom));
    if (y0 >= y1)
        return;
    // x along the edge only grows (or only falls) with y, rounded as it is: where its ends in
    // the band lie inside the box, every row's part of it does.
    const double xTop = e.x + y0 * e.dxdy, xBottom = e.x + y1 * e.dxdy;
    const double left = box_.left(), right = left + width_;
    if (left >= 0 && std::min(xTop, xBottom) >= left && std::max(xTop, xBottom) < right) {
        addLineInside(e, firstRow, y0, y1, xTop);
        return;
    }
    int row = int(std::floor(y0));
    double from = y0;
    double x0 = xTop;
    while (from < y1) {
        const double to = std::min(y1, double(row + 1));
        const double x1 = e.x + to * e.dxdy;
        const double h = e.direction * (to - from);
        // Within one column (the most common case: steep edges). It gains h for the part of
        // it right of the span's middle, the next column the rest.
        const double least = std::min(x0, x1);
        const int k = int(std::floor(least));
        if (least >= left && least < right && std::max(x0, x1) <= k + 1) {
            const std::uint32_t gain = fixed(h * (k + 1 - 0.5 * (x0 + x1)));
            const int column = k - box_.left();
            std::uint32_t* cells = cells_.data() + std::size_t(row - firstRow) * stride_;
            cells[column] += gain;
            cells[column + 1] += fixed(h) - gain;
            touchPair(row - firstRow, column);
        } else {
            addSpan(row - firstRow, x0, x1, h);
        }
        from = to;
        x0 = x1;
        ++row;
    }
}

// The part of an edge from x0 to x1 (in the columns floor0 to floor1, two or more, all in the
// box) of height h (more than 0) and its sign apart. The first and last columns gain their
// parts of h, those between h / span more each than the one before. Every gain is h times a
// part of 1 at most, and fixed(-a) is -fixed(a) exactly: the sums are those of the signed
// height. Two columns (the most common case of a shallow edge) go without the steps between.
Q_ALWAYS_INLINE void CoverageRaster::addColumns(int row, double x0, double x1, double floor0, double floor1, double h,
                                std::int32_t sign)
{
    std::uint32_t* cells = cells_.data() + std::size_t(row) * stride_;
    auto signedFixed = [sign](double area) { return std::uint32_t(sign * positiveFixed(area)); };
    const std::uint32_t whole = signedFixed(h);
    const double span = x1 - x0;
    const double toFirst = floor0 + 1 - x0, fromLast = x1 - floor1;
    const std::uint32_t gainFirst = signedFixed(h * toFirst * toFirst / (2 * span));
    const std::uint32_t gainLast = signedFixed(h - h * fromLast * fromLast / (2 * span));
    const int first = int(floor0) - box_.left(), last = int(floor1) - box_.left();
    std::uint32_t before = gainFirst;
    cells[first] += before;
    if (last > first + 1) {
        const double gainSecond = h * (2 * toFirst + 1) / (2 * span);
        const double step = h / span;
        for (int k = first + 1; k < last; ++k) {
            const std::uint32_t gain = signedFixed(gainSecond + step * (k - first - 1));
            cells[k] += gain - before;
            before = gain;
        }
    }
    cells[last] += gainLast - before;
    cells[last + 1] += whole - gainLast;
    touch(row, first, last + 1);
}

// addSpan() for a part of an edge across two columns or more, all in the box, from column 0
// on, its floors taken by truncation.
Q_ALWAYS_INLINE void CoverageRaster::addSpanInside(int row, double x0, double x1, double h, std::int32_t sign)
{
    if (x0 > x1)
        std::swap(x0, x1);
    addColumns(row, x0, x1, double(int(x0)), double(int(x1)), h, sign);
}

// addLine() for an edge whose rows all lie inside the box, on columns from 0 on: the same
// sums, with no test against the box's sides, floors taken by truncation, and the rows
// between the first and the last (of height 1, so that their whole is one pixel) without the
// height's product or its sign's choice of rounding. fixed(-a) is -fixed(a) exactly.
void CoverageRaster::addLineInside(const Edge& e, int firstRow, double y0, double y1, double x0)
{
    const int boxLeft = box_.left();
    const std::int32_t sign = e.direction < 0 ? -1 : 1;
    int row = int(std::floor(y0));
    std::uint32_t* cells = cells_.data() + std::size_t(row - firstRow) * stride_;
    // One row's part, from..to high, from x0 to x1.
    auto addRow = [&](double from, double to, double x1) __attribute__((always_inline)) {
        const double least = std::min(x0, x1);
        const int k = int(least);
        if (std::max(x0, x1) <= k + 1) {
            const double height = to - from;
            const std::uint32_t gain = std::uint32_t(sign * positiveFixed(height * (k + 1 - 0.5 * (x0 + x1))));
            const int column = k - boxLeft;
            cells[column] += gain;
            cells[column + 1] += std::uint32_t(sign * positiveFixed(height)) - gain;
            touchPair(row - firstRow, column);
        } else {
            addSpanInside(row - firstRow, x0, x1, to - from, sign);
        }
        x0 = x1;
        cells += stride_;
        ++row;
    };
    double from = y0;
    if (y1 > row + 1) {
        // The first row, then the whole ones.
        addRow(from, double(row + 1), e.x + double(row + 1) * e.dxdy);
        const int lastRow = int(std::ceil(y1)) - 1;
        if (e.dxdy == 0) {
            addVerticalRows(x0, sign, firstRow, row, lastRow, cells);
            cells += std::size_t(lastRow - row) * stride_;
            row = lastRow;
        }
        const std::uint32_t whole = std::uint32_t(sign) * kWholePixel;
        for (double below = row + 1; row < lastRow; ++below) {
            const double x1 = e.x + below * e.dxdy;
            const double least = std::min(x0, x1);
            const int k = int(least);
            if (std::max(x0, x1) <= k + 1) {
                const std::uint32_t gain = std::uint32_t(sign * positiveFixed(k + 1 - 0.5 * (x0 + x1)));
                const int column = k - boxLeft;
                cells[column] += gain;
                cells[column + 1] += whole - gain;
                touchPair(row - firstRow, column);
            } else {
                addSpanInside(row - firstRow, x0, x1, 1.0, sign);
            }
            x0 = x1;
            cells += stride_;
            ++row;
        }
        from = double(row);
    }
    addRow(from, y1, e.x + y1 * e.dxdy);
}

// The whole rows [row, lastRow) of a vertical edge at x: every row gains the same.
void CoverageRaster::addVerticalRows(double x, std::int32_t sign, int firstRow, int row, int lastRow,
                                     std::uint32_t* cells)
{
    const int k = int(x);
    const std::uint32_t gain = std::uint32_t(sign * positiveFixed(k + 1 - 0.5 * (x + x)));
    const std::uint32_t rest = std::uint32_t(sign) * kWholePixel - gain;
    const int column = k - box_.left();
    for (; row < lastRow; ++row, cells += stride_) {
        cells[column] += gain;
        cells[column + 1] += rest;
        touchPair(row - firstRow, column);
    }
}

// The part of an edge within one row of the band, from x0 to x1, of signed height h. The
// pixels from column k rightwards gain h times the part of the span left of k, on average
// over k's width: h * (G(k + 1) - G(k)), G being the integral of that part. Each cell takes
// the rounded coverage up to it less the rounded coverage before it, so that their sum
// never strays from the exact one by more than the rounding of one. A pixel's rounded
// coverage is worked out from the span alone, the same whether or not the box cuts the span.
void CoverageRaster::addSpan(int row, double x0, double x1, double h)
{
    std::uint32_t* cells = cells_.data() + std::size_t(row) * stride_;
    if (x0 > x1)
        std::swap(x0, x1);
    const double left = box_.left(), right = left + width_;
    if (x0 >= right)
        return; // right of every pixel
    const std::uint32_t whole = fixed(h);
    if (x1 <= left) {
        cells[0] += whole; // left of every pixel: all of them gain it
        touch(row, 0, 0);
        return;
    }
    const double floor0 = std::floor(x0);
    if (x1 <= floor0 + 1) {
        // Within one column. It gains h for the part of it right of the span's middle, the
        // next column the rest.
        const int k = int(floor0) - box_.left();
        const std::uint32_t gain = fixed(h * (floor0 + 1 - 0.5 * (x0 + x1)));
        cells[k] += gain;
        cells[k + 1] += whole - gain;
        touch(row, k, k + 1);
        return;
    }
    const double floor1 = std::floor(x1);
    if (floor0 >= left && floor1 < right) {
        addColumns(row, x0, x1, floor0, floor1, std::abs(h), h < 0 ? -1 : 1);
        return;
    }
    // Across the box's side: the columns inside one by one, each given what addColumns() gives
    // them.
    const double span = x1 - x0;
    const double toFirst = floor0 + 1 - x0, fromLast = x1 - floor1;
    const std::uint32_t gainFirst = fixed(h * toFirst * toFirst / (2 * span));
    const std::uint32_t gainLast = fixed(h - h * fromLast * fromLast / (2 * span));
    const double gainSecond = h * (2 * toFirst + 1) / (2 * span);
    const double step = h / span;
    auto gainAt = [&](double column) {
        if (column == floor0)
            return gainFirst;
        return column == floor1 ? gainLast : fixed(gainSecond + step * (column - floor0 - 1));
    };
    const int from = int(std::max(floor0, left)) - box_.left();
    const int to = int(std::min(floor1, right - 1)) - box_.left();
    std::uint32_t before = 0;
    for (int k = from; k <= to; ++k) {
        const std::uint32_t gain = gainAt(double(box_.left()) + k);
        cells[k] += gain - before;
        before = gain;
    }
    cells[to + 1] += whole - before;
    touch(row, from, to + 1);
}

} // namespace emf
