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

// Fills a figure of any size with a brush through the same rasterizer, its
// coverage blended straight into the pixels of the image the painter paints on, as the
// painter would blend it: no set-up per figure beyond its own pixels, where Qt's rasterizer
// pays for its pools, its outline conversion and its span functions at every fill. Only for a
// solid brush over a 32-bit image with the painter's clip a region (false otherwise, and when
// the painter cannot take coverage at all).
bool fillSolid(QPainter& painter, const QPainterPath& figure, const QBrush& brush);
bool fillSolid(QPainter& painter, std::span<const QPointF> polygon, Qt::FillRule rule, const QBrush& brush);
// As fillSolid, the figure's curves laid as Qt's raster engine lays them (CurveLines.h): for
// the outline of a pen Qt's stroker built, which a stroke of Qt's own fills so.
bool fillSolidWithQtCurves(QPainter& painter, const QPainterPath& figure, const QBrush& brush);
// Whether fillSolid takes the brush on the painter (before a figure is built for it).
bool fillsSolid(QPainter& painter, const QBrush& brush);

// As fillSolid, for any brush Qt fills in device coordinates: hatches, patterns, textures and
// gradients too, their colours as Qt lays them (BrushColours.h), blended straight into the
// image through the clip where Qt would fill the figure with its rasterizer.
bool fillBrushed(QPainter& painter, const QPainterPath& figure, const QBrush& brush);
bool fillBrushed(QPainter& painter, std::span<const QPointF> polygon, Qt::FillRule rule, const QBrush& brush);

} // namespace emf
