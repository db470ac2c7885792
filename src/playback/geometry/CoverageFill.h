#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <span>

namespace emf {

// Fills a figure with a brush through a coverage mask of our own, when Qt's antialiasing
// rasterizer would take far longer over it than its size warrants. That rasterizer renders
// in bands of a few dozen rows and walks every edge of the figure in every band, and it keeps
// the cells of a row in a list that it searches for each edge crossing the row: a figure of
// many edges crossing the same rows (a long self-crossing line, a wide pen's outline of one,
// thousands of dashes) costs its edges times its rows times its width. Here each edge adds its
// signed area to the pixels it passes, and one pass over every row sums them: time in
// proportion to the pixels the edges pass plus the area drawn.
//
// A pixel's coverage is the exact area inside the figure, folded by the fill rule as Qt's
// rasterizer folds it; the pixels differ from Qt's by a level or two of 255 where its 1/64
// grid moves a point. Only figures heavy enough to need it come here (false otherwise, and
// when the painter cannot take it: a transform, or no antialiasing); what is drawn lands
// through the painter's clip and composition mode.
bool fillWithCoverage(QPainter& painter, const QPainterPath& figure, const QBrush& brush);
// Whether filling a figure takes Qt's rasterizer long enough that a mask pays: many edges
// over many bands of rows, or many edges crossing the same rows. And an estimate for a figure
// not built yet, from the elements it will have within its bounds.
bool heavyFigure(const QPainterPath& figure);
bool heavyFigure(std::span<const QPointF> polygon);
bool heavyFigure(double elements, const QRectF& bounds);
bool fillWithCoverage(QPainter& painter, std::span<const QPointF> polygon, Qt::FillRule rule, const QBrush& brush);

} // namespace emf
