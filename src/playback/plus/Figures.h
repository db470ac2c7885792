#pragma once

// The figures of EMF+ records and path objects as painter paths, in world units.

#include "metafile/plus/Path.h"
#include "metafile/plus/PlusGeometry.h"

#include <QPainterPath>
#include <QRectF>

#include <span>

namespace emf::plus {

// A path object: its subpaths as the point types lay them out, closed where marked. Béziers
// short of their three points end the figure there.
QPainterPath pathFigure(const Path& path);

// A polygon or polyline through the points.
QPainterPath polygonFigure(std::span<const PointF> points, bool closed);

// Cubic Béziers: a start point, then three points per curve; a short tail is left out.
QPainterPath bezierFigure(std::span<const PointF> points);

// Cardinal splines through the points, as GDI+ draws curves: a tension of 0 gives straight
// lines, 0.5 the usual curve. An open curve runs over segments segments from point offset;
// a closed one through every point and back to the first.
QPainterPath curveFigure(std::span<const PointF> points, float tension, std::size_t offset, std::size_t segments);
QPainterPath closedCurveFigure(std::span<const PointF> points, float tension);

// Arcs of the ellipse inside rect. Angles are in degrees, clockwise from the x axis, and are
// the true angles of the points on the ellipse (not those of the circle it is squeezed from).
QPainterPath arcFigure(const QRectF& rect, double startAngle, double sweepAngle);
// The same arc closed through the ellipse's centre.
QPainterPath pieFigure(const QRectF& rect, double startAngle, double sweepAngle);

} // namespace emf::plus
