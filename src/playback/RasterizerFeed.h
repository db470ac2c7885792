#pragma once

// Figures handed to Qt's rasterizers in pieces they draw in time linear in the figure's
// size: every function here paints what the QPainter call it stands for paints (a pixel's
// coverage at most a level or two of 255 off, where ShortEdges.h says), with the painter's
// current pen, brush and hints.

#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <span>
#include <vector>

namespace emf {

// QPainter::drawPath with no pen: fills the figure with the brush.
void fillFigure(QPainter& painter, const QPainterPath& figure);

// QPainter::drawPolygon with no pen; scratch holds the cut polygon.
void fillPolygon(QPainter& painter, std::span<const QPointF> vertices, Qt::FillRule rule,
                 std::vector<QPointF>& scratch);

// QPainter::drawPath with no brush: strokes the figure with the pen. A pen wider than a
// pixel under antialiasing is turned into its outline here, as Qt's own stroking does, and
// the outline filled as fillFigure does.
void strokeFigure(QPainter& painter, const QPainterPath& figure);

// The same for a polyline (QPainter::drawPolyline), or a polygon when closed.
void strokeFigure(QPainter& painter, std::span<const QPointF> vertices, bool closed);

} // namespace emf
