#pragma once

#include <QPolygon>
#include <QRect>
#include <QRegion>

#include <span>

namespace emf {

// The pixels of box inside closed polygons under a fill rule, scan-converted row by row in one
// pass, as GDI makes a region of a path. The vertices are whole pixels, GDI's pixel centres
// (within 2^24 of the origin; the caller cuts figures to the box first), and pixel (x, y) is
// inside when the point (x, y) is: a centre on a left or top edge is inside, on a right or
// bottom edge outside. The work is the edges' sorting plus, for every row of the box that a
// polygon reaches, the edges crossing it, in whole numbers; the region comes out in bands,
// rows with the same runs joined.
QRegion regionFromPolygons(std::span<const QPolygon> polygons, Qt::FillRule rule, const QRect& box);

} // namespace emf
