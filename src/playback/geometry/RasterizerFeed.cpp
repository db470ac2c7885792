#include "playback/geometry/RasterizerFeed.h"

#include "CoverageFill.h"
#include "RowSlabs.h"
#include "ShortEdges.h"
#include "playback/geometry/OutputGeometry.h"

#include <QPainterPathStroker>

#include <algorithm>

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

// Fills the row slabs of a wide pen's outline, as they are: the outline's edges are not cut,
// its points lying off the rasterizer's grid, where a cut would move them.
void fillOutlineSlabs(QPainter& painter, const std::vector<QPainterPath>& slabs)
{
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.brush());
    for (const QPainterPath& slab : slabs)
        painter.drawPath(slab);
    painter.setPen(pen);
    painter.setBrush(brush);
}

} // namespace

void fillFigure(QPainter& painter, const QPainterPath& figure)
{
    if (fillWithCoverage(painter, figure, painter.brush()))
        return;
    const std::vector<QPainterPath> slabs = rowSlabs(figure);
    if (slabs.empty()) {
        fillPiece(painter, figure);
        return;
    }
    for (const QPainterPath& slab : slabs)
        fillPiece(painter, slab);
}

void fillPolygon(QPainter& painter, std::span<const QPointF> vertices, Qt::FillRule rule,
                 std::vector<QPointF>& scratch)
{
    if (fillWithCoverage(painter, vertices, rule, painter.brush()))
        return;
    const std::span<const QPointF> drawn = cutsEdges(painter) ? withShortEdges(vertices, scratch) : vertices;
    painter.drawPolygon(drawn.data(), int(drawn.size()), rule);
}

void strokeFigure(QPainter& painter, const QPainterPath& figure)
{
    // Dashes, many figures or a long one make an outline of many edges: one heavy enough is
    // filled through a coverage mask, a solid one in row slabs. (A dash's outline takes a
    // couple of dozen elements.)
    const bool asOutline = strokesAsOutline(painter);
    const double dashes = dashesAlong(painter.pen(), figure);
    const double outlineElements = dashes > 0 ? 24 * dashes : 2.0 * figure.elementCount();
    if (strokesWithOutline(painter)
        && ((asOutline && severalFigures(figure)) || heavyFigure(outlineElements, figure.controlPointRect())
            || heavyFigure(figure))) {
        const QPainterPath outline = QPainterPathStroker(painter.pen()).createStroke(figure);
        if (fillWithCoverage(painter, outline, painter.pen().brush()))
            return;
        if (asOutline) {
            const std::vector<QPainterPath> slabs = rowSlabs(outline);
            if (!slabs.empty()) {
                fillOutlineSlabs(painter, slabs);
                return;
            }
        }
    }
    painter.drawPath(figure);
}

void strokePolyline(QPainter& painter, std::span<const QPointF> vertices, bool closed)
{
    if (strokesWithOutline(painter) && heavyFigure(vertices)) {
        QPainterPath figure;
        figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
        if (closed)
            figure.closeSubpath();
        strokeFigure(painter, figure);
        return;
    }
    if (closed)
        painter.drawPolygon(vertices.data(), int(vertices.size()));
    else
        painter.drawPolyline(vertices.data(), int(vertices.size()));
}

} // namespace emf
