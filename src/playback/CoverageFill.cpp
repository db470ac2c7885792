#include "playback/CoverageFill.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace emf {

namespace {

// A figure whose edges times its bands of 32 rows stays below this (about 10 ms of Qt's
// rasterizer at most), or that spans only a few bands, goes to Qt as it is.
constexpr double kMinCost = 1 << 17;
constexpr double kBandRows = 32;
constexpr double kMinBands = 4;
// Coordinates beyond this many pixels are left to Qt (figures are cut to the surface first).
constexpr double kLimit = 1 << 24;
// How far the lines standing for a curve may stray from it, in pixels, and how many there
// may be for one curve.
constexpr double kFlatness = 0.1;
constexpr int kMaxCurveLines = 1024;

} // namespace

bool heavyFigure(double edges, const QRectF& bounds)
{
    if (!(std::abs(bounds.top()) < kLimit && std::abs(bounds.bottom()) < kLimit && std::abs(bounds.left()) < kLimit
          && std::abs(bounds.right()) < kLimit))
        return false;
    const double bands = bounds.height() / kBandRows + 1;
    return bands >= kMinBands && edges * bands >= kMinCost;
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

// The signed areas the edges of a figure add to the pixels of a box, a row at a time: each
// pixel of a row holds what the edges passing it add to the coverage of the pixels from it
// rightwards, so that a row's running sum is each pixel's coverage (its winding, where no
// edge passes it).
class CoverageAccumulator {
public:
    explicit CoverageAccumulator(const QRect& box)
        : box_(box), stride_(std::size_t(box.width()) + 1), cells_(stride_ * std::size_t(box.height()), 0.0f)
    {
    }

    void moveTo(const QPointF& p)
    {
        closeFigure();
        start_ = current_ = p - QPointF(box_.topLeft());
    }

    void lineTo(const QPointF& p)
    {
        const QPointF to = p - QPointF(box_.topLeft());
        addLine(current_, to);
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
            addLine(last, next);
            last = next;
        }
        current_ = to;
    }

    // Every figure of a fill is closed.
    void closeFigure()
    {
        addLine(current_, start_);
        current_ = start_;
    }

    // The brush over the box, each pixel weighted by its coverage under the fill rule.
    QImage paint(const QBrush& brush, const QPointF& brushOrigin, Qt::FillRule rule) const
    {
        QImage image(box_.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setBrushOrigin(brushOrigin - QPointF(box_.topLeft()));
            painter.fillRect(image.rect(), brush);
        }
        for (int y = 0; y < box_.height(); ++y) {
            const float* cells = cells_.data() + std::size_t(y) * stride_;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            float sum = 0;
            for (int x = 0; x < box_.width(); ++x) {
                sum += cells[x];
                line[x] = scaled(line[x], alpha(sum, rule));
            }
        }
        return image;
    }

private:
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

    // An edge, in box coordinates, row by row.
    void addLine(QPointF a, QPointF b)
    {
        if (a.y() == b.y())
            return; // a level edge adds nothing
        double direction = 1;
        if (a.y() > b.y()) {
            std::swap(a, b);
            direction = -1;
        }
        const double top = std::max(a.y(), 0.0);
        const double bottom = std::min(b.y(), double(box_.height()));
        if (top >= bottom)
            return;
        const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
        int row = int(std::floor(top));
        double y0 = top;
        double x0 = a.x() + (y0 - a.y()) * dxdy;
        float* cells = cells_.data() + std::size_t(row) * stride_;
        while (y0 < bottom) {
            const double y1 = std::min(bottom, double(row + 1));
            const double x1 = a.x() + (y1 - a.y()) * dxdy;
            addSpan(cells, x0, x1, direction * (y1 - y0));
            y0 = y1;
            x0 = x1;
            ++row;
            cells += stride_;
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
        auto integral = [&](double x) {
            if (x <= x0)
                return 0.0;
            if (x >= x1)
                return span / 2 + (x - x1);
            return (x - x0) * (x - x0) / (2 * span);
        };
        const int first = std::max(int(floor0), 0);
        const int last = std::min(int(std::floor(x1)), width - 1);
        // Columns wholly inside the span each gain h / span more than the one before.
        const double step = h / span;
        double before = 0;
        for (int k = first; k <= last; ++k) {
            const bool inside = k > x0 + 1 && k + 1 < x1;
            const double gain = inside ? before + step : h * (integral(k + 1) - integral(k));
            cells[k] += float(gain - before);
            before = gain;
        }
        cells[last + 1] += float(h - before);
    }

    QRect box_;
    std::size_t stride_;
    std::vector<float> cells_;
    QPointF start_;
    QPointF current_;
};

void drawCoverage(QPainter& painter, const CoverageAccumulator& coverage, const QRect& box, const QBrush& brush,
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
    if (!painterTakesCoverage(painter) || !heavyFigure(figure.elementCount(), bounds))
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
    if (polygon.empty() || !painterTakesCoverage(painter))
        return false;
    const QRectF bounds = QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())).boundingRect();
    if (!heavyFigure(int(polygon.size()), bounds))
        return false;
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
