#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRegion>

#include <span>

namespace emf {

// The pixels of box inside closed polygons under a fill rule, scan-converted row by row in one
// pass, as GDI makes a region of a path. Pixel (x, y) is inside when the point (x, y) is: GDI
// takes whole-pixel vertices as pixel centres, and a centre on a left or top edge as inside, on
// a right or bottom edge as outside. The work is the edges' sorting plus, for every row of the
// box that a polygon reaches, the edges crossing it; the region comes out in bands, rows with
// the same runs joined.
QRegion regionFromPolygons(std::span<const QPolygonF> polygons, Qt::FillRule rule, const QRect& box);

} // namespace emf
