#include "CoverageFill.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace emf {

namespace {

// Qt's rasterizer walks every edge of a figure in every band of 32 rows, and searches a row's
// cells (up to its width) for each edge crossing the row. A figure whose edges times its bands,
// and whose row crossings times the cells searched for each, stay below these (about 10 ms of
// the rasterizer's time each), or that spans only a few bands, goes to Qt as it is.
constexpr double kMaxEdgeBands = 1 << 17;
constexpr double kMaxCellSearches = 1 << 22;
constexpr double kBandRows = 32;
constexpr double kMinBands = 4;
// Coordinates beyond this many pixels are left to Qt (figures are cut to the surface first).
constexpr double kLimit = 1 << 24;
// How far the lines standing for a curve may stray from it, in pixels, and how many there
// may be for one curve.
constexpr double kFlatness = 0.1;
constexpr int kMaxCurveLines = 1024;

bool withinLimits(const QRectF& bounds)
{
    return std::abs(bounds.top()) < kLimit && std::abs(bounds.bottom()) < kLimit && std::abs(bounds.left()) < kLimit
        && std::abs(bounds.right()) < kLimit;
}

double bandsOf(const QRectF& bounds)
{
    return bounds.height() / kBandRows + 1;
}

// The cells Qt's rasterizer searches for a figure whose edges cross rows this many times in
// all: the crossings of a row each search its cells, as many as the crossings or the width.
bool manyCrossings(double crossings, const QRectF& bounds)
{
    const double perRow = crossings / std::max(bounds.height(), 1.0);
    return crossings * std::min(perRow, bounds.width() + 1) / 2 >= kMaxCellSearches;
}

} // namespace

bool heavyFigure(double edges, const QRectF& bounds)
{
    return withinLimits(bounds) && bandsOf(bounds) >= kMinBands && edges * bandsOf(bounds) >= kMaxEdgeBands;
}

bool heavyFigure(const QPainterPath& figure)
{
    const QRectF bounds = figure.controlPointRect();
    const int count = figure.elementCount();
    if (!withinLimits(bounds) || bandsOf(bounds) < kMinBands)
        return false;
    if (heavyFigure(count, bounds))
        return true;
    // The rows the edges cross (a curve's control polygon stands for it).
    double crossings = 0;
    QPointF start, last;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        if (e.isMoveTo()) {
            crossings += std::abs(start.y() - last.y());
            start = e;
        } else {
            crossings += std::abs(e.y - last.y());
        }
        last = e;
    }
    crossings += std::abs(start.y() - last.y());
    return manyCrossings(crossings, bounds);
}

bool heavyFigure(std::span<const QPointF> polygon)
{
    if (polygon.empty())
        return false;
    double top = polygon[0].y(), bottom = top, left = polygon[0].x(), right = left;
    double crossings = std::abs(polygon.front().y() - polygon.back().y());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPointF& p = polygon[i];
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        if (i > 0)
            crossings += std::abs(p.y() - polygon[i - 1].y());
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    if (!withinLimits(bounds) || bandsOf(bounds) < kMinBands)
        return false;
    return heavyFigure(double(polygon.size()), bounds) || manyCrossings(crossings, bounds);
}

namespace {

// The pixels of the figure's bounds that can show: on the device and inside the clip.
QRect visiblePart(const QPainter& painter, const QRectF& bounds)
{
    QRect box = bounds.toAlignedRect();
    if (const QPaintDevice* device = painter.device())
        box &= QRect(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        box &= painter.clipBoundingRect().toAlignedRect();
    return box;
}

// The signed areas the edges of a figure add to the pixels of a box: each pixel of a row holds
// what the edges passing it add to the coverage of the pixels from it rightwards, so that a
// row's running sum is each pixel's coverage (its winding, where no edge passes it). The
// edges are gathered first, then the box is summed a band of rows at a time, so that what
// the edges add stays in the cache.
class CoverageAccumulator {
public:
    explicit CoverageAccumulator(const QRect& box) : box_(box), stride_(std::size_t(box.width()) + 1) {}

    void moveTo(const QPointF& p)
    {
        closeFigure();
        start_ = current_ = p - QPointF(box_.topLeft());
    }

    void lineTo(const QPointF& p)
    {
        const QPointF to = p - QPointF(box_.topLeft());
        addEdge(current_, to);
        current_ = to;
    }

    void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& p)
    {
        const QPointF origin(box_.topLeft());
        const QPointF from = current_, a = c1 - origin, b = c2 - origin, to = p - origin;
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

    // Every figure of a fill is closed.
    void closeFigure()
    {
        addEdge(current_, start_);
        current_ = start_;
    }

    // The brush over the box, each pixel weighted by its coverage under the fill rule.
    QImage paint(const QBrush& brush, const QPointF& brushOrigin, Qt::FillRule rule)
    {
        QImage image(box_.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setBrushOrigin(brushOrigin - QPointF(box_.topLeft()));
            painter.fillRect(image.rect(), brush);
        }
        const std::vector<Edge> edges = byFirstBand();
        std::vector<float> cells(stride_ * kBandRows);
        // The edges reaching into the band: a long edge is read again in every band it crosses.
        std::vector<const Edge*> active;
        std::size_t next = 0;
        for (int top = 0; top < box_.height(); top += kBandRows) {
            const int rows = std::min(kBandRows, box_.height() - top);
            std::fill(cells.begin(), cells.end(), 0.0f);
            while (next < edges.size() && edges[next].top < top + rows)
                active.push_back(&edges[next++]);
            for (const Edge* edge : active)
                addLine(*edge, cells.data(), top, top + rows);
            std::erase_if(active, [&](const Edge* edge) { return edge->bottom <= top + rows; });
            for (int y = 0; y < rows; ++y) {
                const float* row = cells.data() + std::size_t(y) * stride_;
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(top + y));
                float sum = 0;
                for (int x = 0; x < box_.width(); ++x) {
                    sum += row[x];
                    line[x] = scaled(line[x], alpha(sum, rule));
                }
            }
        }
        return image;
    }

private:
    // An edge in box coordinates, top to bottom; direction is -1 for one that runs upwards.
    struct Edge {
        QPointF from;
        double top, bottom, dxdy, direction;
    };

    static constexpr int kBandRows = 32;

    // Coverage from a running sum, as Qt's rasterizer folds it: any winding counts under the
    // winding rule, odd ones under the odd-even rule.
    static int alpha(float sum, Qt::FillRule rule)
    {
        float coverage = std::abs(sum);
        if (rule == Qt::OddEvenFill) {
            coverage = std::fmod(coverage, 2.0f);
            if (coverage > 1.0f)
                coverage = 2.0f - coverage;
        }
        return int(std::min(coverage, 1.0f) * 255.0f + 0.5f);
    }

    static QRgb scaled(QRgb premultiplied, int alpha)
    {
        if (alpha == 255)
            return premultiplied;
        auto channel = [alpha](QRgb c, int shift) { return ((((c >> shift) & 0xFF) * unsigned(alpha) + 127) / 255) << shift; };
        return channel(premultiplied, 24) | channel(premultiplied, 16) | channel(premultiplied, 8) | channel(premultiplied, 0);
    }

    static int bandOf(const Edge& edge) { return edge.top <= 0 ? 0 : int(edge.top) / kBandRows; }

    // The edges in the order of the band each starts in (a counting sort: the bands are few).
    std::vector<Edge> byFirstBand() const
    {
        const std::size_t bands = std::size_t(box_.height() / kBandRows + 1);
        std::vector<std::size_t> starts(bands + 1, 0);
        for (const Edge& edge : edges_)
            ++starts[std::size_t(bandOf(edge)) + 1];
        for (std::size_t band = 0; band < bands; ++band)
            starts[band + 1] += starts[band];
        std::vector<Edge> sorted(edges_.size());
        for (const Edge& edge : edges_)
            sorted[starts[std::size_t(bandOf(edge))]++] = edge;
        return sorted;
    }

    void addEdge(QPointF a, QPointF b)
    {
        if (a.y() == b.y())
            return; // a level edge adds nothing
        double direction = 1;
        if (a.y() > b.y()) {
            std::swap(a, b);
            direction = -1;
        }
        if (b.y() <= 0 || a.y() >= box_.height())
            return; // above or below every row
        edges_.push_back({a, a.y(), b.y(), (b.x() - a.x()) / (b.y() - a.y()), direction});
    }

    // What an edge adds to the rows of one band, [top, bottom) of the box, cells holding them.
    void addLine(const Edge& e, float* cells, int top, int bottom) const
    {
        const double y0 = std::max(e.top, double(top));
        const double y1 = std::min(e.bottom, double(bottom));
        if (y0 >= y1)
            return;
        int row = int(std::floor(y0));
        double from = y0;
        double x0 = e.from.x() + (from - e.from.y()) * e.dxdy;
        float* rowCells = cells + std::size_t(row - top) * stride_;
        while (from < y1) {
            const double to = std::min(y1, double(row + 1));
            const double x1 = e.from.x() + (to - e.from.y()) * e.dxdy;
            addSpan(rowCells, x0, x1, e.direction * (to - from));
            from = to;
            x0 = x1;
            ++row;
            rowCells += stride_;
        }
    }

    // The part of an edge within one row, from x0 to x1, of signed height h. The pixels from
    // column k rightwards gain h times the part of the span left of k, on average over k's
    // width: h * (G(k + 1) - G(k)), G being the integral of that part.
    void addSpan(float* cells, double x0, double x1, double h) const
    {
        const int width = box_.width();
        if (x0 > x1)
            std::swap(x0, x1);
        if (x0 >= width)
            return; // right of every pixel
        if (x1 <= 0) {
            cells[0] += float(h); // left of every pixel: all of them gain it
            return;
        }
        const double floor0 = std::floor(x0);
        if (x1 <= floor0 + 1) {
            // Within one column (the most common case: steep edges). It gains h for the part
            // of it right of the span's middle, the next column the rest.
            const double right = floor0 + 1 - 0.5 * (x0 + x1);
            cells[int(floor0)] += float(h * right);
            cells[int(floor0) + 1] += float(h * (1 - right));
            return;
        }
        const double span = x1 - x0;
        const int first = int(floor0);
        const int last = int(std::floor(x1));
        if (first >= 0 && last < width) {
            // Wholly inside the box: the first and last columns gain their parts of h, those
            // between h / span more each than the one before.
            const double toFirst = first + 1 - x0;
            const double gainFirst = h * toFirst * toFirst / (2 * span);
            cells[first] += float(gainFirst);
            const double step = h / span;
            double before = gainFirst;
            if (last > first + 1) {
                const double gainSecond = h * (2 * toFirst + 1) / (2 * span);
                cells[first + 1] += float(gainSecond - gainFirst);
                const auto interior = float(step);
                for (int k = first + 2; k < last; ++k)
                    cells[k] += interior;
                before = gainSecond + step * (last - first - 2);
            }
            const double fromLast = x1 - last;
            const double gainLast = h - h * fromLast * fromLast / (2 * span);
            cells[last] += float(gainLast - before);
            cells[last + 1] += float(h - gainLast);
            return;
        }
        auto integral = [&](double x) {
            if (x <= x0)
                return 0.0;
            if (x >= x1)
                return span / 2 + (x - x1);
            return (x - x0) * (x - x0) / (2 * span);
        };
        // Across the box's edge: the columns on it one by one.
        double before = 0;
        const int from = std::max(first, 0), to = std::min(last, width - 1);
        for (int k = from; k <= to; ++k) {
            const double gain = h * (integral(k + 1) - integral(k));
            cells[k] += float(gain - before);
            before = gain;
        }
        cells[to + 1] += float(h - before);
    }

    QRect box_;
    std::size_t stride_;
    std::vector<Edge> edges_;
    QPointF start_;
    QPointF current_;
};

void drawCoverage(QPainter& painter, CoverageAccumulator& coverage, const QRect& box, const QBrush& brush,
                  Qt::FillRule rule)
{
    painter.drawImage(box.topLeft(), coverage.paint(brush, painter.brushOrigin(), rule));
}

bool painterTakesCoverage(const QPainter& painter)
{
    return painter.testRenderHint(QPainter::Antialiasing) && painter.transform().isIdentity();
}

} // namespace

bool fillWithCoverage(QPainter& painter, const QPainterPath& figure, const QBrush& brush)
{
    const QRectF bounds = figure.controlPointRect();
    if (!painterTakesCoverage(painter) || !heavyFigure(figure))
        return false;
    const QRect box = visiblePart(painter, bounds);
    if (box.isEmpty())
        return true;
    CoverageAccumulator coverage(box);
    const int count = figure.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: coverage.moveTo(e); break;
        case QPainterPath::LineToElement: coverage.lineTo(e); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                coverage.cubicTo(e, figure.elementAt(i + 1), figure.elementAt(i + 2));
                i += 2;
            }
            break;
        default: break;
        }
    }
    coverage.closeFigure();
    drawCoverage(painter, coverage, box, brush, figure.fillRule());
    return true;
}

bool fillWithCoverage(QPainter& painter, std::span<const QPointF> polygon, Qt::FillRule rule, const QBrush& brush)
{
    if (!painterTakesCoverage(painter) || !heavyFigure(polygon))
        return false;
    const QRectF bounds = QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())).boundingRect();
    const QRect box = visiblePart(painter, bounds);
    if (box.isEmpty())
        return true;
    CoverageAccumulator coverage(box);
    coverage.moveTo(polygon[0]);
    for (const QPointF& p : polygon.subspan(1))
        coverage.lineTo(p);
    coverage.closeFigure();
    drawCoverage(painter, coverage, box, brush, rule);
    return true;
}

} // namespace emf
