#include "playback/RasterizerFeed.h"

#include "playback/RowSlabs.h"
#include "playback/ShortEdges.h"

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

// A figure Qt strokes fast enough as it is: a few bands of rows tall. Making its outline
// here would cost more than it saves.
constexpr double kShortFigure = 64;

// Pens Qt strokes by filling their outline with the antialiasing rasterizer: wider than a
// pixel (thinner ones take its cosmetic line drawer), in output pixels. Solid lines in one
// colour only, whose outline fills as Qt's own.
bool strokesAsOutline(const QPainter& painter)
{
    const QPen& pen = painter.pen();
    return cutsEdges(painter) && !pen.isCosmetic() && pen.widthF() > 1.0 && pen.style() == Qt::SolidLine
        && pen.brush().style() == Qt::SolidPattern && painter.transform().isIdentity();
}

double heightOf(std::span<const QPointF> vertices)
{
    const auto [top, bottom] = std::minmax_element(vertices.begin(), vertices.end(),
                                                   [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    return bottom->y() - top->y();
}

void fillOutline(QPainter& painter, const QPainterPath& figure)
{
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.brush());
    fillFigure(painter, QPainterPathStroker(pen).createStroke(figure));
    painter.setPen(pen);
    painter.setBrush(brush);
}

} // namespace

void fillFigure(QPainter& painter, const QPainterPath& figure)
{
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
    const std::span<const QPointF> drawn = cutsEdges(painter) ? withShortEdges(vertices, scratch) : vertices;
    painter.drawPolygon(drawn.data(), int(drawn.size()), rule);
}

void strokeFigure(QPainter& painter, const QPainterPath& figure)
{
    if (strokesAsOutline(painter) && figure.controlPointRect().height() > kShortFigure)
        fillOutline(painter, figure);
    else
        painter.drawPath(figure);
}

void strokeFigure(QPainter& painter, std::span<const QPointF> vertices, bool closed)
{
    if (!strokesAsOutline(painter) || heightOf(vertices) <= kShortFigure) {
        if (closed)
            painter.drawPolygon(vertices.data(), int(vertices.size()));
        else
            painter.drawPolyline(vertices.data(), int(vertices.size()));
        return;
    }
    QPainterPath figure;
    figure.moveTo(vertices[0]);
    for (std::size_t i = 1; i < vertices.size(); ++i)
        figure.lineTo(vertices[i]);
    if (closed)
        figure.closeSubpath();
    fillOutline(painter, figure);
}

} // namespace emf
