#pragma once

// Figures handed to Qt's rasterizers in pieces they draw in time linear in the figure's
// size, or, when no pieces would do, filled through a coverage mask of the player's own
// (CoverageFill.h): every function here paints what the QPainter call it stands for paints,
// with the painter's current pen, brush and hints (a pixel's coverage a few levels of 255 off
// at most where ShortEdges.h cuts an edge off the rasterizer's grid or the mask stands in).

#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <span>
#include <vector>

namespace emf {

// QPainter::drawPath with no pen: fills the figure with the brush.
void fillFigure(QPainter& painter, const QPainterPath& figure);

// QPainter::fillPath with a colour (the pen and brush unused).
void fillWithColor(QPainter& painter, const QPainterPath& figure, const QColor& color);

// QPainter::fillPath with a brush.
void fillWithBrush(QPainter& painter, const QPainterPath& figure, const QBrush& brush);

// QPainter::drawPolygon with no pen; scratch holds the cut polygon.
void fillPolygon(QPainter& painter, std::span<const QPointF> vertices, Qt::FillRule rule,
                 std::vector<QPointF>& scratch);

// QPainter::drawPath with no brush: strokes the figure with the pen. A pen wider than a
// pixel under antialiasing on a figure of many pieces spread down the page is turned into
// its outline here, as Qt's own stroking does, and the outline filled in row slabs: the
// pixels come out exactly as Qt's.
void strokeFigure(QPainter& painter, const QPainterPath& figure);

// As strokeFigure, and a wide pen in one colour along a figure taller than the rasterizer's
// band has its outline filled as fills are: Qt fills its own outline with the edges whole, at
// the cost of their height in every band (a millisecond for one round-capped line across the
// page at 300 dpi), and hands a tall figure's spans to its threads. Over a few bands, where
// fillSolid takes the pen's colour, the outline goes to the player's rasterizer, its curves
// laid as Qt lays them (CurveLines.h); so does a solid pen's without round caps or joins,
// under a clip of more than one rectangle, or along a short figure of straight lines, at any
// size. Else a solid line's goes to Qt's with its tall edges cut (ShortEdges.h).
void strokeWithShortEdges(QPainter& painter, const QPainterPath& figure);

// QPainter::strokePath: a lone straight line that Qt would scan with its own line drawer,
// whose pixels depend on where the painter's clip starts, is filled as the pen's outline.
void strokeWithPen(QPainter& painter, const QPainterPath& figure, const QPen& pen);

// QPainter::drawPolyline, or drawPolygon, with no brush: a wide pen over a heavy or tall line,
// or one strokeWithShortEdges fills on the page, is stroked as strokeWithShortEdges strokes it.
void strokePolyline(QPainter& painter, std::span<const QPointF> vertices, bool closed);

} // namespace emf
