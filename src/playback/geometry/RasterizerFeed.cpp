#include "playback/geometry/RasterizerFeed.h"

#include "CoverageFill.h"
#include "RowSlabs.h"
#include "ShortEdges.h"
#include "playback/geometry/OutputGeometry.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <optional>

namespace emf {

namespace {

// The antialiasing rasterizer walks whole edges in every band of rows (ShortEdges.h); the
// aliased one, which ROP2 layers use, takes edges as they are, its pixels being decided by
// the edges' own slopes.
bool cutsEdges(const QPainter& painter)
{
    return painter.testRenderHint(QPainter::Antialiasing);
}

void fillPiece(QPainter& painter, const QPainterPath& piece)
{
    painter.drawPath(cutsEdges(painter) ? withShortEdges(piece) : piece);
}

// Pens Qt strokes by filling their outline with the antialiasing rasterizer: wider than a
// pixel (thinner ones take its cosmetic line drawer), in output pixels.
bool strokesWithOutline(const QPainter& painter)
{
    const QPen& pen = painter.pen();
    return painter.testRenderHint(QPainter::Antialiasing) && !pen.isCosmetic() && pen.widthF() > 1.0
        && painter.transform().isIdentity();
}

// Those whose outline fills exactly as Qt's own: solid lines in one colour.
bool strokesAsOutline(const QPainter& painter)
{
    const QPen& pen = painter.pen();
    return strokesWithOutline(painter) && pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern;
}

bool severalFigures(const QPainterPath& path)
{
    for (int i = 1; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            return true;
    return false;
}

// Runs fill() with the pen's brush as the brush and no pen: the pen's outline is filled.
template <typename Fill>
void fillWithPen(QPainter& painter, Fill fill)
{
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.brush());
    fill();
    painter.setPen(pen);
    painter.setBrush(brush);
}

// Whether a figure reaches over more rows than the antialiasing rasterizer's band (see
// strokeWithShortEdges).
bool tallerThanBand(double height)
{
    return height > double(kMaxEdgeRows);
}

double heightOf(std::span<const QPointF> vertices)
{
    const auto [top, bottom] = std::minmax_element(vertices.begin(), vertices.end(),
                                                   [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    return top == vertices.end() ? 0.0 : bottom->y() - top->y();
}

} // namespace

void fillFigure(QPainter& painter, const QPainterPath& figure)
{
    if (fillBrushed(painter, figure, painter.brush()) || fillWithCoverage(painter, figure, painter.brush()))
        return;
    const std::vector<QPainterPath> slabs = rowSlabs(figure);
    if (slabs.empty()) {
        fillPiece(painter, figure);
        return;
    }
    for (const QPainterPath& slab : slabs)
        fillPiece(painter, slab);
}

void fillWithColor(QPainter& painter, const QPainterPath& figure, const QColor& color)
{
    if (!fillSolid(painter, figure, color))
        painter.fillPath(figure, color);
}

void fillWithBrush(QPainter& painter, const QPainterPath& figure, const QBrush& brush)
{
    if (!fillBrushed(painter, figure, brush))
        painter.fillPath(figure, brush);
}

void fillPolygon(QPainter& painter, std::span<const QPointF> vertices, Qt::FillRule rule,
                 std::vector<QPointF>& scratch)
{
    if (fillBrushed(painter, vertices, rule, painter.brush()) || fillWithCoverage(painter, vertices, rule, painter.brush()))
        return;
    const std::span<const QPointF> drawn = cutsEdges(painter) ? withShortEdges(vertices, scratch) : vertices;
    painter.drawPolygon(drawn.data(), int(drawn.size()), rule);
}

namespace {

// Strokes a figure that makes a heavy outline as strokeFigure says; false when the figure
// is left to draw. outline: the pen's outline, once it was made.
bool strokeHeavyFigure(QPainter& painter, const QPainterPath& figure, std::optional<QPainterPath>& outline)
{
    // Dashes, many figures or a long one make an outline of many edges: one heavy enough is
    // filled through a coverage mask, a solid one in row slabs. (A dash's outline takes a
    // couple of dozen elements.)
    const bool asOutline = strokesAsOutline(painter);
    const double dashes = dashesAlong(painter.pen(), figure);
    const double outlineElements = dashes > 0 ? 24 * dashes : 2.0 * figure.elementCount();
    if (!strokesWithOutline(painter)
        || !((asOutline && severalFigures(figure)) || heavyFigure(outlineElements, figure.controlPointRect())
             || heavyFigure(figure)))
        return false;
    outline = QPainterPathStroker(painter.pen()).createStroke(figure);
    if (fillWithCoverage(painter, *outline, painter.pen().brush()))
        return true;
    if (!asOutline)
        return false;
    // The slabs are filled as they are: the outline's points lie off the rasterizer's grid,
    // where cutting its edges would move them.
    const std::vector<QPainterPath> slabs = rowSlabs(*outline);
    if (slabs.empty())
        return false;
    fillWithPen(painter, [&] {
        for (const QPainterPath& slab : slabs)
            painter.drawPath(slab);
    });
    return true;
}

bool roundPen(const QPen& pen)
{
    return pen.capStyle() == Qt::RoundCap || pen.joinStyle() == Qt::RoundJoin;
}

// Whether a solid wide pen is stroked by filling its outline with the player's rasterizer,
// straight into the page through the clip. Qt's rasterizer pays its whole set-up for every
// stroke, and under a clip of many rectangles (a clip path, a region) intersects each of its
// spans with the clip's row again. The outline fills alike in both, within the rounding of
// Qt's grid (see linesOfCurves), but for round caps and joins, which come out a level or two
// further from Qt's and stay with Qt but under such a clip, where it costs most.
bool strokesOntoPage(QPainter& painter)
{
    const QPen& pen = painter.pen();
    if (!strokesAsOutline(painter) || !paintsSolidOntoImage(painter, pen.brush()))
        return false;
    return !roundPen(pen) || (painter.hasClipping() && painter.clipRegion().rectCount() > 1);
}

// An outline's curves (a curved figure's sides, round caps and joins) as lines to a quarter
// pixel (a path flattens its curves to half a pixel of its coordinates, here twice as
// large), its points on the 1/64 grid of Qt's rasterizer: the pixels come closest to those
// Qt's own stroke gives them, where the player's rasterizer's own flattening leaves them a
// dozen levels of 255 apart, and over thirty along a long curve.
QPainterPath linesOfCurves(const QPainterPath& outline)
{
    QPainterPath lines;
    lines.setFillRule(outline.fillRule());
    for (QPolygonF& polygon : outline.toSubpathPolygons(QTransform::fromScale(2, 2))) {
        for (QPointF& p : polygon)
            p = QPointF(std::round(p.x() * 32) / 64, std::round(p.y() * 32) / 64);
        lines.addPolygon(polygon);
    }
    return lines;
}

bool strokeOntoPage(QPainter& painter, const QPainterPath& figure, std::optional<QPainterPath>& outline)
{
    if (!strokesOntoPage(painter))
        return false;
    if (!outline)
        outline = QPainterPathStroker(painter.pen()).createStroke(figure);
    return fillSolid(painter, linesOfCurves(*outline), painter.pen().brush());
}

QPainterPath polylineFigure(std::span<const QPointF> vertices, bool closed)
{
    QPainterPath figure;
    figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
    if (closed)
        figure.closeSubpath();
    return figure;
}

} // namespace

void strokeFigure(QPainter& painter, const QPainterPath& figure)
{
    std::optional<QPainterPath> outline;
    if (!strokeHeavyFigure(painter, figure, outline))
        painter.drawPath(figure);
}

void strokeWithShortEdges(QPainter& painter, const QPainterPath& figure)
{
    std::optional<QPainterPath> outline;
    if (strokeOntoPage(painter, figure, outline) || strokeHeavyFigure(painter, figure, outline))
        return;
    if (!strokesAsOutline(painter) || !tallerThanBand(figure.controlPointRect().height())) {
        painter.drawPath(figure);
        return;
    }
    // The outline is filled by Qt's rasterizer, as Qt's own stroke fills it, with its tall
    // edges cut. (The player's rasterizer would follow the round caps' curves with lines of
    // its own, a dozen levels of 255 off the stroke Qt draws for the same pen elsewhere.)
    if (!outline)
        outline = QPainterPathStroker(painter.pen()).createStroke(figure);
    fillWithPen(painter, [&] { painter.drawPath(withShortEdges(*outline)); });
}

void strokePolyline(QPainter& painter, std::span<const QPointF> vertices, bool closed)
{
    if (strokesWithOutline(painter)
        && (heavyFigure(vertices) || strokesOntoPage(painter)
            || (strokesAsOutline(painter) && tallerThanBand(heightOf(vertices))))) {
        strokeWithShortEdges(painter, polylineFigure(vertices, closed));
        return;
    }
    if (closed)
        painter.drawPolygon(vertices.data(), int(vertices.size()));
    else
        painter.drawPolyline(vertices.data(), int(vertices.size()));
}

} // namespace emf
