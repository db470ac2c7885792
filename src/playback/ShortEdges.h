#pragma once

#include <QPainterPath>
#include <QPointF>

#include <span>
#include <vector>

namespace emf {

// Fills with fewer rows per edge, for speed. Qt's antialiasing rasterizer renders a figure in
// bands of a few dozen rows, and in every band it walks each edge that reaches into the band
// over the edge's whole length: a slanted edge h rows tall costs time in proportion to h
// squared (a thin diagonal sliver 800 rows tall takes 1.6 ms to fill, 20 times its aliased
// cost). Cutting such edges into shorter pieces makes the cost linear.
//
// The cuts add points that lie exactly on the edge, on the rasterizer's own 1/64-pixel grid,
// so the figure keeps its shape. Where an edge allows it they lie on pixel row boundaries as
// well, where the rasterizer's crossing of the edge is exact: the pixels then come out as
// they were, bit for bit. Elsewhere a point may land inside a row, which can move a pixel's
// coverage by one level of 255 at most. Edges with no such point within reach stay whole.

// A closed polygon (as QPainter::drawPolygon takes it) with its tall slanted edges cut, the
// closing edge included. Returns the vertices as they are when no edge needs cutting, or
// the cut polygon, kept in scratch.
std::span<const QPointF> withShortEdges(std::span<const QPointF> polygon, std::vector<QPointF>& scratch);

// A path to be filled, with the tall slanted lines of its figures cut, closing lines included;
// curves stay as they are. Returns the path itself when no line needs cutting.
QPainterPath withShortEdges(const QPainterPath& path);

} // namespace emf
