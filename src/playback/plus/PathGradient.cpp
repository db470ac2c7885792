#include "PathGradient.h"

#include "Conversions.h"
#include "Figures.h"
#include "LinearLight.h"
#include "WrapModes.h"
#include "playback/geometry/RasterizerFeed.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace emf::plus {

namespace {

constexpr int kMaxRings = 256;
// Bands drawn at most for one fill: rings times boundary points.
constexpr int kMaxBands = 1 << 13;
constexpr qsizetype kMaxBoundaryPoints = 4096;
// The largest tile a repeating gradient is drawn into.
constexpr int kMaxTileSide = 1024;
// Gradients shaded pixel by pixel: boundaries of up to this many points, over up to this many
// pixels (larger ones are drawn as rings, which keep no image).
constexpr qsizetype kMaxShadedPoints = 16;
constexpr qint64 kMaxShadedPixels = 1 << 22;

struct RgbaF {
    double r = 0, g = 0, b = 0, a = 0;
};

RgbaF toRgbaF(const QColor& c) { return {double(c.red()), double(c.green()), double(c.blue()), double(c.alpha())}; }
RgbaF lerp(const RgbaF& x, const RgbaF& y, double t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// The same mix with the colour channels blended in linear light.
RgbaF lerpInLinearLight(const RgbaF& x, const RgbaF& y, double t)
{
    const auto channel = [t](double a, double b) {
        return fromLinearLight(toLinearLight(a) + (toLinearLight(b) - toLinearLight(a)) * t);
    };
    return {channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), x.a + (y.a - x.a) * t};
}
int channelOf(double x) { return int(std::lround(std::clamp(x, 0.0, 255.0))); }
QColor toQColor(const RgbaF& c) { return QColor(channelOf(c.r), channelOf(c.g), channelOf(c.b), channelOf(c.a)); }
QRgb toPremultiplied(const RgbaF& c)
{
    return qPremultiply(qRgba(channelOf(c.r), channelOf(c.g), channelOf(c.b), channelOf(c.a)));
}

// Linear interpolation in a table of (position, value) pairs sorted by position.
template <typename Value, typename Lerp>
Value lookUp(const std::vector<float>& positions, const std::vector<Value>& values, double t, Lerp lerpValues)
{
    const std::size_t n = std::min(positions.size(), values.size());
    if (n == 0)
        return Value{};
    if (t <= positions[0])
        return values[0];
    for (std::size_t i = 1; i < n; ++i) {
        if (t <= positions[i]) {
            const double span = positions[i] - positions[i - 1];
            const double k = span > 0 ? (t - positions[i - 1]) / span : 1.0;
            return lerpValues(values[i - 1], values[i], k);
        }
    }
    return values[n - 1];
}

class Colouring {
public:
    explicit Colouring(const PathGradientBrush& b)
        : brush_(b), centre_(toRgbaF(emf::plus::toQColor(b.centerColor))),
          mix_(b.flags & brushdata::kIsGammaCorrected ? lerpInLinearLight : lerp)
    {
        if (b.presetColors) {
            presetPositions_ = b.presetColors->positions;
            for (const Argb& c : b.presetColors->colors)
                presetColors_.push_back(toRgbaF(emf::plus::toQColor(c)));
        }
    }

    // The colour at t, from the boundary (0) to the centre (1), for a boundary colour.
    RgbaF at(const RgbaF& boundary, double t) const
    {
        if (!presetColors_.empty())
            return lookUp(presetPositions_, presetColors_, t, mix_);
        double factor = t;
        if (brush_.blend && !brush_.blend->factors.empty()) {
            factor = lookUp(brush_.blend->positions, brush_.blend->factors, t,
                            [](float a, float b, double k) { return float(a + (b - a) * k); });
        }
        return mix_(boundary, centre_, factor);
    }

    const RgbaF& centre() const { return centre_; }

    // Two colours mixed as the brush mixes them (in linear light when gamma-corrected).
    RgbaF mix(const RgbaF& x, const RgbaF& y, double t) const { return mix_(x, y, t); }

private:
    const PathGradientBrush& brush_;
    RgbaF centre_;
    RgbaF (*mix_)(const RgbaF&, const RgbaF&, double);
    std::vector<float> presetPositions_;
    std::vector<RgbaF> presetColors_;
};

QPolygonF boundaryOf(const PathGradientBrush& b)
{
    QPolygonF polygon;
    if (b.boundaryPath) {
        const QList<QPolygonF> polygons = pathFigure(*b.boundaryPath).toFillPolygons();
        if (!polygons.isEmpty())
            polygon = polygons.front();
    } else {
        for (const PointF& point : b.boundaryPoints)
            polygon.append(toQPointF(point));
    }
    if (polygon.size() > 1 && polygon.front() == polygon.back())
        polygon.removeLast();
    if (polygon.size() > kMaxBoundaryPoints)
        polygon.resize(kMaxBoundaryPoints);
    return polygon;
}

// The boundary shrunk towards the centre: scale 1 is the boundary itself, 0 the focus.
QPolygonF scaled(const QPolygonF& boundary, const QPointF& centre, QPointF focus, double scale)
{
    const double sx = focus.x() + (1 - focus.x()) * scale;
    const double sy = focus.y() + (1 - focus.y()) * scale;
    QPolygonF ring(boundary.size());
    for (qsizetype i = 0; i < boundary.size(); ++i) {
        const QPointF d = boundary[i] - centre;
        ring[i] = centre + QPointF(d.x() * sx, d.y() * sy);
    }
    return ring;
}

QPointF focusOf(const PathGradientBrush& brush)
{
    return brush.focusScales ? QPointF(std::clamp<double>(brush.focusScales->x, 0, 1),
                                       std::clamp<double>(brush.focusScales->y, 0, 1))
                             : QPointF(0, 0);
}

// The rings the gradient is drawn in, about one per output pixel of its radius; none when the
// boundary reaches no finite distance.
int ringsFor(const QPolygonF& boundary, const QPointF& centre, const QTransform& toOutput)
{
    const QPolygonF outputBoundary = toOutput.map(boundary);
    const QPointF outputCentre = toOutput.map(centre);
    double radius = 0;
    for (const QPointF& p : outputBoundary)
        radius = std::max(radius, std::hypot(p.x() - outputCentre.x(), p.y() - outputCentre.y()));
    if (!std::isfinite(radius))
        return 0;
    return std::clamp(int(std::ceil(radius)), 1, std::max(1, std::min(kMaxRings, kMaxBands / int(boundary.size()))));
}

// The colour of each boundary point; a short list repeats its last colour.
std::vector<RgbaF> surroundOf(const PathGradientBrush& brush, std::size_t points)
{
    std::vector<RgbaF> surround(points, RgbaF{0, 0, 0, 255});
    for (std::size_t i = 0; i < surround.size() && !brush.surroundingColors.empty(); ++i)
        surround[i] = toRgbaF(emf::plus::toQColor(brush.surroundingColors[std::min(i, brush.surroundingColors.size() - 1)]));
    return surround;
}

// The colour of the boundary's edge from point i to the next: its ends' colours mixed.
RgbaF edgeColour(const Colouring& colouring, const std::vector<RgbaF>& surround, std::size_t i)
{
    return colouring.mix(surround[i], surround[(i + 1) % surround.size()], 0.5);
}

// The colour of ring k (0 the outermost) of the band along an edge of that colour, as the
// brush mixes them.
RgbaF ringColour(const Colouring& colouring, const RgbaF& edge, int k, int rings)
{
    const double outer = 1.0 - double(k) / rings;
    const double inner = 1.0 - double(k + 1) / rings;
    return colouring.at(edge, 1.0 - (outer + inner) / 2);
}

RgbaF bandColour(const Colouring& colouring, const std::vector<RgbaF>& surround, std::size_t i, int k, int rings)
{
    return ringColour(colouring, edgeColour(colouring, surround, i), k, rings);
}

// Paints the gradient inside its boundary (brush space) through brushToOutput, within the
// figure output.
void paintGradient(QPainter& painter, const QPainterPath& output, const PathGradientBrush& brush,
                   const QPolygonF& boundary, const QTransform& toOutput)
{
    const QPointF centre = toQPointF(brush.center);
    const QPointF focus = focusOf(brush);
    const int rings = ringsFor(boundary, centre, toOutput);
    if (rings == 0)
        return;
    const std::vector<RgbaF> surround = surroundOf(brush, std::size_t(boundary.size()));
    const bool oneColour = std::all_of(surround.begin(), surround.end(), [&](const RgbaF& c) {
        return c.r == surround[0].r && c.g == surround[0].g && c.b == surround[0].b && c.a == surround[0].a;
    });
    const Colouring colouring(brush);

    painter.save();
    painter.setClipPath(output, Qt::IntersectClip);
    // Rings meet edge to edge: antialiased edges would show as seams between them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (int k = 0; k < rings; ++k) {
        const double outer = 1.0 - double(k) / rings;
        const double inner = 1.0 - double(k + 1) / rings;
        const double t = 1.0 - (outer + inner) / 2;
        const QPolygonF outerRing = toOutput.map(scaled(boundary, centre, focus, outer));
        const QPolygonF innerRing = toOutput.map(scaled(boundary, centre, focus, inner));
        if (oneColour) {
            QPainterPath ring;
            ring.setFillRule(Qt::OddEvenFill);
            ring.addPolygon(outerRing);
            ring.closeSubpath();
            ring.addPolygon(innerRing);
            ring.closeSubpath();
            painter.fillPath(ring, toQColor(colouring.at(surround[0], t)));
            continue;
        }
        // Each edge's band takes the colours of its two ends.
        for (qsizetype i = 0; i < boundary.size(); ++i) {
            const qsizetype j = (i + 1) % boundary.size();
            const QPointF quad[4] = {outerRing[i], outerRing[j], innerRing[j], innerRing[i]};
            painter.setBrush(toQColor(bandColour(colouring, surround, std::size_t(i), k, rings)));
            painter.drawConvexPolygon(quad, 4);
        }
    }
    // The focus: the centre colour all over.
    const QPolygonF core = toOutput.map(scaled(boundary, centre, focus, 0));
    painter.setBrush(toQColor(colouring.at(colouring.centre(), 1.0)));
    painter.drawPolygon(core);
    painter.restore();
}

// The gradient's colour at each pixel centre of box (output pixels), worked out where the
// rings drawn one by one cost a fill each: a boundary of a few points that every ray from the
// centre crosses once, and one focus scale for both axes. Each pixel takes the colour of the
// ring and edge band its centre falls in, as the aliased rings paint it; those outside the
// boundary stay clear. Nothing for any other gradient, or a box too large to keep.
QImage shadedBox(const PathGradientBrush& brush, const QPolygonF& boundary, const QTransform& toOutput, const QRect& box)
{
    const QPointF focus = focusOf(brush);
    const qsizetype n = boundary.size();
    if (focus.x() != focus.y() || focus.x() >= 1 || n > kMaxShadedPoints || qint64(box.width()) * box.height() > kMaxShadedPixels)
        return {};
    bool invertible = false;
    const QTransform toBrush = toOutput.inverted(&invertible);
    const QPointF centre = toQPointF(brush.center);
    const int rings = ringsFor(boundary, centre, toOutput);
    if (!invertible || rings == 0)
        return {};
    const auto cross = [](const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); };
    std::vector<QPointF> spokes(std::size_t(n + 1));
    for (qsizetype i = 0; i <= n; ++i)
        spokes[std::size_t(i)] = boundary[i % n] - centre;
    // Every edge must turn the same way about the centre.
    const double turn = cross(spokes[0], spokes[1]);
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        if (!(cross(spokes[i], spokes[i + 1]) * turn > 0))
            return {};

    const std::vector<RgbaF> surround = surroundOf(brush, std::size_t(n));
    const Colouring colouring(brush);
    std::vector<QRgb> bands(std::size_t(n) * std::size_t(rings));
    const auto sameColour = [](const RgbaF& x, const RgbaF& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    RgbaF previous;
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        const RgbaF edgeMix = edgeColour(colouring, surround, i);
        QRgb* ringsOfEdge = bands.data() + i * std::size_t(rings);
        // Edges of one colour (most boundaries have one surrounding colour) share their rings.
        if (i > 0 && sameColour(edgeMix, previous)) {
            std::copy_n(ringsOfEdge - rings, rings, ringsOfEdge);
            continue;
        }
        for (int k = 0; k < rings; ++k)
            ringsOfEdge[k] = toPremultiplied(ringColour(colouring, edgeMix, k, rings));
        previous = edgeMix;
    }
    const QRgb core = toPremultiplied(colouring.at(colouring.centre(), 1.0));
    // Per edge, what turns a pixel's offset from the centre into the scale of the boundary
    // through it: its cross product with the edge, over the edge's own.
    std::vector<QPointF> along(static_cast<std::size_t>(n));
    std::vector<double> perScale(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        along[i] = spokes[i + 1] - spokes[i];
        perScale[i] = 1.0 / cross(spokes[i], along[i]);
    }

    QImage shading(box.size(), QImage::Format_ARGB32_Premultiplied);
    const double f = focus.x();
    // Brush space moves by step for each pixel along a row; each row starts from the page's
    // left edge, so that a pixel's colour does not depend on where the box starts.
    const QPointF step(toBrush.m11(), toBrush.m12());
    std::size_t edge = 0;
    for (int y = 0; y < box.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shading.scanLine(y));
        const QPointF rowStart = toBrush.map(QPointF(0.5, box.top() + y + 0.5)) - centre;
        for (int x = 0; x < box.width(); ++x) {
            const QPointF a = rowStart + step * double(box.left() + x);
            // The edge whose spokes the pixel lies between (most often the last one's).
            auto between = [&](std::size_t i) {
                return cross(spokes[i], a) * turn >= 0 && cross(a, spokes[i + 1]) * turn >= 0;
            };
            if (!between(edge)) {
                std::size_t i = 0;
                while (i < std::size_t(n) && !between(i))
                    ++i;
                edge = i < std::size_t(n) ? i : 0;
            }
            // The scale of the boundary that passes through the pixel, then its ring.
            const double scale = cross(a, along[edge]) * perScale[edge];
            const double s = (scale - f) / (1 - f);
            if (!(s <= 1)) {
                line[x] = 0;
                continue;
            }
            if (s < 0) {
                line[x] = core;
                continue;
            }
            const int k = std::clamp(int((1 - s) * rings), 0, rings - 1);
            line[x] = bands[edge * std::size_t(rings) + std::size_t(k)];
        }
    }
    return shading;
}

// Fills the figure with the gradient inside its boundary: shaded pixel by pixel where the
// gradient allows, else drawn as rings through the figure.
void fillShaded(QPainter& painter, const QPainterPath& output, const PathGradientBrush& brush,
                const QPolygonF& boundary, const QTransform& toOutput)
{
    QRect box = output.controlPointRect().toAlignedRect();
    if (const QPaintDevice* device = painter.device())
        box &= QRect(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        box &= painter.clipBoundingRect().toAlignedRect();
    if (box.isEmpty())
        return;
    const QImage shading = painter.transform().isIdentity() ? shadedBox(brush, boundary, toOutput, box) : QImage();
    if (shading.isNull()) {
        paintGradient(painter, output, brush, boundary, toOutput);
        return;
    }
    QBrush shaded(shading);
    shaded.setTransform(QTransform::fromTranslate(box.left(), box.top()));
    fillWithBrush(painter, output, shaded);
}

// A gradient laid side by side beyond its boundary: one copy of its bounding box is drawn
// into a tile at about the output's resolution, and the tile repeats as the wrap mode says.
void fillTiled(QPainter& painter, const QPainterPath& output, const PathGradientBrush& brush, const QPolygonF& boundary,
               const QTransform& toOutput, WrapMode wrap)
{
    const QRectF box = boundary.boundingRect();
    if (!(box.width() > 0) || !(box.height() > 0))
        return;
    const double pixelsX = box.width() * std::hypot(toOutput.m11(), toOutput.m12());
    const double pixelsY = box.height() * std::hypot(toOutput.m21(), toOutput.m22());
    if (!std::isfinite(pixelsX) || !std::isfinite(pixelsY))
        return;
    const QSize size(std::clamp(int(std::ceil(pixelsX)), 1, kMaxTileSide), std::clamp(int(std::ceil(pixelsY)), 1, kMaxTileSide));
    const QTransform tileToBrush = QTransform::fromScale(box.width() / size.width(), box.height() / size.height())
        * QTransform::fromTranslate(box.left(), box.top());
    QImage tile(size, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter tilePainter(&tile);
        QPainterPath whole;
        whole.addRect(QRectF(QPointF(0, 0), QSizeF(size)));
        paintGradient(tilePainter, whole, brush, boundary, tileToBrush.inverted());
    }
    fillWithBrush(painter, output, tileBrush(wrappedTile(tile, wrap), tileToBrush * toOutput));
}

} // namespace

void fillPathGradient(QPainter& painter, const QPainterPath& output, const PathGradientBrush& brush,
                      const QTransform& worldToOutput)
{
    const QPolygonF boundary = boundaryOf(brush);
    if (boundary.size() < 3)
        return;
    QTransform toOutput;
    if (brush.transform && usable(*brush.transform))
        toOutput = toQTransform(*brush.transform);
    toOutput *= worldToOutput;
    // Clamp paints nothing outside the boundary, and neither mode does for a figure inside it
    // (most are the boundary itself, up to a rounding error).
    const WrapMode wrap = wrapModeOf(brush.wrapMode);
    const QRectF reach = toOutput.mapRect(boundary.boundingRect()).adjusted(-1, -1, 1, 1);
    if (wrap == WrapMode::Clamp || reach.contains(output.boundingRect()))
        fillShaded(painter, output, brush, boundary, toOutput);
    else
        fillTiled(painter, output, brush, boundary, toOutput, wrap);
}

} // namespace emf::plus
