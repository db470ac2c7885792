#include "PenStroke.h"

#include "BrushFill.h"
#include "Conversions.h"
#include "Figures.h"
#include "PlusPlayer.h"
#include "playback/geometry/OutputGeometry.h"
#include "playback/geometry/RasterizerFeed.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace emf::plus {

namespace {

// A pen thinner than an output pixel is drawn one pixel wide, as GDI+ draws hairlines.
constexpr double kThinnest = 1.0;
// Compound lines and dash patterns with more entries than this are cut: no pen needs more.
constexpr std::size_t kMaxPatternEntries = 64;
// Dashes shorter than this (a dash and its gap, in output pixels) make a grey line, not a
// dashed one: drawn solid. And a line with more dashes than kMaxDashes on the page is drawn
// solid too, which is what it looks like at that scale.
constexpr double kShortestDashPeriod = 2.0;
constexpr double kMaxDashes = 1e6;
// Compound lines are cut out of two strokes; figures longer than this draw a plain line.
constexpr int kMaxCompoundElements = 4096;

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// The end of an open subpath: where it ends and which way it points out of the line.
struct LineEnd {
    QPointF at;
    QPointF outward; // unit length
};

struct OpenEnds {
    std::vector<LineEnd> starts;
    std::vector<LineEnd> ends;
};

QPointF unit(QPointF v)
{
    const double l = length(v);
    return l > 0 ? v / l : QPointF(1, 0);
}

// The ends of every open subpath. A subpath is closed when it comes back to its start.
OpenEnds openEnds(const QPainterPath& path)
{
    OpenEnds ends;
    const int count = path.elementCount();
    int first = 0;
    while (first < count) {
        int last = first + 1;
        while (last < count && path.elementAt(last).type != QPainterPath::MoveToElement)
            ++last;
        // Elements first .. last - 1 make one subpath.
        const QPointF start = path.elementAt(first);
        const QPointF end = path.elementAt(last - 1);
        if (last - first >= 2 && start != end) {
            int i = first + 1;
            while (i < last - 1 && QPointF(path.elementAt(i)) == start)
                ++i;
            int j = last - 2;
            while (j > first && QPointF(path.elementAt(j)) == end)
                --j;
            ends.starts.push_back({start, unit(start - QPointF(path.elementAt(i)))});
            ends.ends.push_back({end, unit(end - QPointF(path.elementAt(j)))});
        }
        first = last;
    }
    return ends;
}

// How wide the pen is in world units.
double worldWidth(const PlusPlayer& p, const Pen& pen)
{
    double width = double(pen.width) * p.worldUnitsPer(pen.unit).x();
    if (pen.transform && usable(*pen.transform))
        width *= std::sqrt(std::abs(toQTransform(*pen.transform).determinant()));
    return std::isfinite(width) ? std::abs(width) : 0.0;
}

std::vector<qreal> dashPattern(const Pen& pen)
{
    // A pattern given without a line style is the style it makes.
    const LineStyle style = (pen.flags & pendata::kLineStyle) || pen.dashPattern.empty() ? pen.lineStyle : LineStyle::Custom;
    switch (style) {
    case LineStyle::Dash: return {3, 1};
    case LineStyle::Dot: return {1, 1};
    case LineStyle::DashDot: return {3, 1, 1, 1};
    case LineStyle::DashDotDot: return {3, 1, 1, 1, 1, 1};
    case LineStyle::Custom: {
        std::vector<qreal> pattern;
        for (float v : pen.dashPattern) {
            if (pattern.size() == kMaxPatternEntries)
                break;
            pattern.push_back(std::isfinite(v) && v > 0 ? qreal(v) : qreal(0.01));
        }
        if (pattern.size() % 2)
            pattern.push_back(pattern.empty() ? 1 : pattern.back());
        return pattern;
    }
    default: return {};
    }
}

Qt::PenJoinStyle joinFor(LineJoin join)
{
    switch (join) {
    case LineJoin::Bevel: return Qt::BevelJoin;
    case LineJoin::Round: return Qt::RoundJoin;
    case LineJoin::MiterClipped: return Qt::MiterJoin;
    default: return Qt::SvgMiterJoin;
    }
}

// The cap Qt draws for both ends, when the pen's two caps are one Qt has.
std::optional<Qt::PenCapStyle> qtCap(const Pen& pen)
{
    if (pen.startCap != pen.endCap)
        return std::nullopt;
    switch (pen.startCap) {
    case LineCap::Flat: return Qt::FlatCap;
    case LineCap::Square: return Qt::SquareCap;
    case LineCap::Round: return Qt::RoundCap;
    default: return std::nullopt;
    }
}

// The shape a cap adds at a line's end, in world units, for a pen width w. The cap's own
// space has its y axis pointing out of the line and its x axis across it.
class CapShapes {
public:
    CapShapes(const LineEnd& end, double w) : end_(end), w_(w), across_(-end.outward.y(), end.outward.x()) {}

    QPointF at(double x, double y) const { return end_.at + across_ * x + end_.outward * y; }

    QPainterPath polygon(std::initializer_list<QPointF> capPoints) const
    {
        QPainterPath path;
        bool first = true;
        for (const QPointF& c : capPoints) {
            const QPointF p = at(c.x(), c.y());
            if (first)
                path.moveTo(p);
            else
                path.lineTo(p);
            first = false;
        }
        path.closeSubpath();
        return path;
    }

    QPainterPath circle(double radius) const
    {
        QPainterPath path;
        path.addEllipse(end_.at, radius, radius);
        return path;
    }

    // A standard cap; nothing for Flat and for caps Qt drew already.
    QPainterPath standard(LineCap cap) const
    {
        const double h = w_ / 2;
        switch (cap) {
        case LineCap::Square: return polygon({{-h, 0}, {h, 0}, {h, h}, {-h, h}});
        case LineCap::Round: return circle(h);
        case LineCap::Triangle: return polygon({{-h, 0}, {h, 0}, {0, h}});
        case LineCap::SquareAnchor: return polygon({{-w_, -w_}, {w_, -w_}, {w_, w_}, {-w_, w_}});
        case LineCap::RoundAnchor: return circle(w_);
        case LineCap::DiamondAnchor: return polygon({{0, -w_}, {w_, 0}, {0, w_}, {-w_, 0}});
        case LineCap::ArrowAnchor: return polygon({{0, 0}, {w_, -2 * w_}, {-w_, -2 * w_}});
        default: return {};
        }
    }

    // A custom cap's filled part and its stroked part.
    void custom(const CustomLineCap& cap, QPainterPath& fill, QPainterPath& line) const
    {
        if (const auto* arrow = std::get_if<ArrowLineCap>(&cap)) {
            const double s = w_ * (std::isfinite(arrow->widthScale) && arrow->widthScale > 0 ? arrow->widthScale : 1);
            const double halfWidth = std::clamp<double>(arrow->width, 0, 1e4) * s / 2;
            const double height = std::clamp<double>(arrow->height, 0, 1e4) * s;
            const double inset = std::clamp<double>(arrow->middleInset, 0, 1e4) * s;
            const QPainterPath head = polygon({{0, 0}, {halfWidth, -height}, {0, inset - height}, {-halfWidth, -height}});
            (arrow->filled ? fill : line).addPath(head);
            return;
        }
        const auto& shaped = std::get<PathLineCap>(cap);
        const double s = w_ * (std::isfinite(shaped.widthScale) && shaped.widthScale > 0 ? shaped.widthScale : 1);
        const QTransform toWorld(across_.x() * s, across_.y() * s, end_.outward.x() * s, end_.outward.y() * s,
                                 end_.at.x(), end_.at.y());
        if (shaped.fillPath)
            fill.addPath(toWorld.map(pathFigure(*shaped.fillPath)));
        if (shaped.linePath)
            line.addPath(toWorld.map(pathFigure(*shaped.linePath)));
    }

private:
    LineEnd end_;
    double w_;
    QPointF across_;
};

struct Decorations {
    QPainterPath fill; // world units
    QPainterPath line;
};

Decorations capDecorations(const QPainterPath& world, const Pen& pen, double w, bool qtDrawsCaps)
{
    Decorations d;
    const OpenEnds ends = openEnds(world);
    const auto decorate = [&](const std::vector<LineEnd>& list, LineCap cap, const std::optional<CustomLineCap>& custom) {
        for (const LineEnd& end : list) {
            const CapShapes shapes(end, w);
            if (cap == LineCap::Custom) {
                if (custom)
                    shapes.custom(*custom, d.fill, d.line);
            } else if (!qtDrawsCaps) {
                d.fill.addPath(shapes.standard(cap));
            }
        }
    };
    decorate(ends.starts, pen.startCap, pen.customStartCap);
    decorate(ends.ends, pen.endCap, pen.customEndCap);
    d.fill.setFillRule(Qt::WindingFill);
    return d;
}

// A pen ready to stroke in output pixels along the mapped figure.
QPen outputPen(PlusPlayer& p, const Pen& pen, double outputWidth, const QImage* texture)
{
    QPen q(qBrushFor(p, pen.brush, texture), std::max(outputWidth, kThinnest));
    q.setJoinStyle(joinFor(pen.join));
    q.setMiterLimit(std::isfinite(pen.miterLimit) ? std::clamp<double>(pen.miterLimit, 1, 100) : 10);
    q.setCapStyle(qtCap(pen).value_or(Qt::FlatCap));
    std::vector<qreal> pattern = dashPattern(pen);
    double period = 0;
    for (qreal v : pattern)
        period += v;
    if (period * std::max(outputWidth, kThinnest) < kShortestDashPeriod)
        pattern.clear();
    if (!pattern.empty()) {
        // The dashes of a hairline keep the length its true width gives them.
        if (outputWidth < kThinnest && outputWidth > 0)
            for (qreal& v : pattern)
                v *= outputWidth / kThinnest;
        q.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
        if (std::isfinite(pen.dashOffset))
            q.setDashOffset(pen.dashOffset);
        if (pen.dashedLineCap == 2)
            q.setCapStyle(Qt::RoundCap);
    }
    return q;
}

// Uniform scaling (and turning): a pen's width maps to one output width.
bool keepsShape(const QTransform& t)
{
    const double sx = length(QPointF(t.m11(), t.m12()));
    const double sy = length(QPointF(t.m21(), t.m22()));
    const double dot = t.m11() * t.m21() + t.m12() * t.m22();
    return std::abs(sx - sy) <= 1e-3 * std::max(sx, sy) && std::abs(dot) <= 1e-3 * sx * sy;
}

// The pen, solid when its dashes along the figure would be more than the page can show.
QPen withinDashLimit(QPen pen, const QPainterPath& figure, double scale = 1.0)
{
    if (pen.style() != Qt::CustomDashLine)
        return pen;
    double period = 0;
    for (qreal v : pen.dashPattern())
        period += v;
    if (figure.length() * scale / (period * pen.widthF()) > kMaxDashes)
        pen.setStyle(Qt::SolidLine);
    return pen;
}

// QPainter::strokePath, a wide pen's outline filled as the GDI player fills it.
void strokeWithPen(QPainter& painter, const QPainterPath& output, const QPen& pen)
{
    const QPen kept = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    strokeWithShortEdges(painter, output);
    painter.setPen(kept);
    painter.setBrush(brush);
}

// Strokes the figure on the painter; in output pixels when the transform keeps shapes, else
// through the pen's outline in world units.
void strokeCentreline(PlusPlayer& p, const QPainterPath& world, double w, const QPen& qpen)
{
    QPainter& painter = p.painter();
    const QTransform& toOutput = p.worldToOutput();
    if (keepsShape(toOutput) || w * p.worldToOutputScale() < kThinnest) {
        QPainterPath output = toOutput.map(world);
        if (!withinRasterLimits(output.controlPointRect(), p.surface()))
            output = cutForStroke(output, cuttingBox(p.surface(), qpen.widthF()));
        strokeWithPen(painter, output, withinDashLimit(qpen, output));
        return;
    }
    QPainterPathStroker stroker(withinDashLimit(qpen, world, p.worldToOutputScale()));
    stroker.setWidth(w);
    QPainterPath output = toOutput.map(stroker.createStroke(world));
    if (!withinRasterLimits(output.controlPointRect(), p.surface()))
        output = cutForFill(output, cuttingBox(p.surface(), 0));
    fillWithBrush(painter, output, qpen.brush());
}

// A compound line: bands across the pen's width, each a ring between two widths (both sides of
// the centre line, as the usual symmetric patterns have them).
void strokeCompound(PlusPlayer& p, const QPainterPath& world, const Pen& pen, double w, const QPen& qpen)
{
    QPainterPathStroker stroker(qpen);
    const QTransform& toOutput = p.worldToOutput();
    const std::size_t n = std::min(pen.compoundLine.size(), kMaxPatternEntries) / 2 * 2;
    for (std::size_t i = 0; i < n; i += 2) {
        const double a = (std::clamp<double>(pen.compoundLine[i], 0, 1) - 0.5) * w;
        const double b = (std::clamp<double>(pen.compoundLine[i + 1], 0, 1) - 0.5) * w;
        const double outer = 2 * std::max(std::abs(a), std::abs(b));
        const double inner = (a < 0) == (b < 0) ? 2 * std::min(std::abs(a), std::abs(b)) : 0;
        stroker.setWidth(std::max(outer, 1e-6));
        QPainterPath band = stroker.createStroke(world);
        if (inner > 0) {
            stroker.setWidth(inner);
            band = band.subtracted(stroker.createStroke(world));
        }
        QPainterPath output = toOutput.map(band);
        if (!withinRasterLimits(output.controlPointRect(), p.surface()))
            output = cutForFill(output, cuttingBox(p.surface(), 0));
        fillWithBrush(p.painter(), output, qpen.brush());
    }
}

// A compound line that is more than the one band across the whole width, on a figure short
// enough to cut its bands out of.
bool isCompound(const Pen& pen, const QPainterPath& figure)
{
    const auto& bands = pen.compoundLine;
    return bands.size() >= 2 && !(bands.size() == 2 && bands[0] <= 0 && bands[1] >= 1)
        && figure.elementCount() <= kMaxCompoundElements;
}

bool allClosed(const QPainterPath& path)
{
    return openEnds(path).starts.empty();
}

} // namespace

void strokeFigure(PlusPlayer& p, const QPainterPath& world, const Pen& pen, const QImage* texture)
{
    if (world.isEmpty())
        return;
    const double w = worldWidth(p, pen);
    const double outputWidth = w * p.worldToOutputScale();
    if (!std::isfinite(outputWidth))
        return;
    const QPen qpen = outputPen(p, pen, outputWidth, texture);
    QPainter& painter = p.painter();

    if (isCompound(pen, world)) {
        strokeCompound(p, world, pen, w, qpen);
    } else if (pen.alignment == PenAlignment::Inset && allClosed(world) && outputWidth > kThinnest) {
        // The line lies inside the figure: twice as wide, cut to the figure.
        QPen inset = qpen;
        inset.setWidthF(qpen.widthF() * 2);
        painter.save();
        painter.setClipPath(p.worldToOutput().map(world), Qt::IntersectClip);
        strokeCentreline(p, world, 2 * w, inset);
        painter.restore();
    } else {
        strokeCentreline(p, world, w, qpen);
    }

    const Decorations caps = capDecorations(world, pen, std::max(w, kThinnest / p.worldToOutputScale()),
                                            qtCap(pen).has_value());
    if (!caps.fill.isEmpty())
        fillWithBrush(painter, p.worldToOutput().map(caps.fill), qpen.brush());
    if (!caps.line.isEmpty()) {
        QPen line = qpen;
        line.setStyle(Qt::SolidLine);
        strokeWithPen(painter, p.worldToOutput().map(caps.line), line);
    }
}

void strokeFigure(PlusPlayer& p, const QPainterPath& world, std::uint32_t penId)
{
    const Pen* pen = p.objects().get<Pen>(penId);
    if (!pen)
        return;
    const QImage* texture = nullptr;
    if (const auto* textured = std::get_if<TextureBrush>(&pen->brush))
        texture = p.objects().image(penId, [&](const PlusObject&) { return textureTile(*textured); });
    strokeFigure(p, world, *pen, texture);
}

} // namespace emf::plus
