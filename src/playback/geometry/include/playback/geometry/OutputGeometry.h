#pragma once

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <span>

namespace emf {

// Geometry in output pixels, made safe for the rasterizer. Metafiles may place figures
// millions of pixels off the page (or, through a wild world transform, at 1e18): Qt's
// rasterizer and dash stroker work on every unit of such a figure, so geometry that reaches
// far beyond the surface is cut down to a box around it first. Inside the box nothing
// changes, so what the surface shows is exactly the uncut figure.

// The whole pixels of box that a rectangle in output coordinates touches. The rectangle is
// cut to the box before anything is rounded, so bounds of any size (2^31 pixels off, infinite,
// not a number) give a box that integer arithmetic is safe on; nothing touched is empty.
QRect pixelsWithin(const QRectF& bounds, const QRect& box);

// The smallest box holding every point of a figure given as a span; not for an empty one.
QRectF boundsOf(std::span<const QPointF> points);

// True when a figure with these bounds may go to the painter as it is.
bool withinRasterLimits(const QRectF& bounds, const QRectF& surface);

// The box figures are cut to: the surface with a margin wide enough for any pen on it.
QRectF cuttingBox(const QRectF& surface, double penWidth);

// A filled figure cut to the box. Each closed outline is cut on its own (Sutherland-Hodgman),
// which keeps the winding number of every point in the box, so both fill rules still hold.
QPainterPath cutForFill(const QPainterPath& path, const QRectF& box);
QPolygonF cutForFill(const QPolygonF& polygon, const QRectF& box);

// A stroked figure cut to the box: every segment is clipped, and the pieces that stay inside
// become open figures of their own.
QPainterPath cutForStroke(const QPainterPath& path, const QRectF& box);

// About how many dashes a pen's pattern makes along a figure (none for a solid pen): the
// dash stroker builds an outline for each of them.
double dashesAlong(const QPen& pen, const QPainterPath& figure);

} // namespace emf
