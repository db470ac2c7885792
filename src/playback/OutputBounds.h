#pragma once

// Keeping figures within reach of the surface. Qt's antialiasing rasterizer spends time in
// proportion to the length of a figure's edges in pixels, the parts off the surface included:
// a stroke a few million pixels long (a hostile mapping or plain huge coordinates) takes
// seconds per line. Geometry that reaches that far past the surface is cut first to the surface
// plus a wide margin, which leaves every pixel on the surface as it was.

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace emf {

// How far past the surface geometry is kept when it is cut, in output pixels.
constexpr double kOutputMargin = 64;
// How far past the surface a figure may reach before it is cut: Qt draws anything nearer at
// full speed, and most pages never get there.
constexpr double kFarReach = 16384;

// True when a figure with these output bounds reaches further than kFarReach (plus the pen's
// reach) past the surface.
bool reachesFarOutside(const QRectF& bounds, const QRectF& surface, double reach = 0);

// A figure to be filled, in output coordinates, cut to the surface plus the margin. Inside that
// area the winding of every point, and so the filled pixels under either fill rule, stay the same.
QPainterPath boundFilledPath(const QPainterPath& output, const QRectF& surface);

// A line or outline to be stroked, in output coordinates, cut segment by segment to the surface
// plus the margin and the pen's reach (half its width, in output pixels). Pieces that stay
// inside keep their joins; cut pieces end off the surface.
QPainterPath boundStrokedPath(const QPainterPath& output, const QRectF& surface, double reach);

// Strokes a line that reaches far past the surface (its centre line already cut with
// boundStrokedPath) with a pen whose width is in the line's coordinates: its outline is built
// here, taken to the surface's pixels with toSurface, cut as a filled figure and filled through
// the painter, whatever transform the painter has for those pixels. Qt's own stroking of a
// wide pen under a strongly stretching transform spends seconds on such lines.
void strokeFarReaching(QPainter& painter, const QPainterPath& path, const QPen& pen, const QTransform& toSurface,
                       const QRectF& surface);

} // namespace emf
