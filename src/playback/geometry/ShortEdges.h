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
// The rasterizer rounds every point to its 1/64-pixel grid; the cuts take the edge between
// its rounded ends. Where that edge passes through grid points within reach, the cuts lie on
// them, on pixel row boundaries where the edge allows, where the rasterizer's crossing of the
// edge is exact: the pixels come out as they were, or a level of 255 off where a point lands
// inside a row. Other edges are cut on row boundaries at the grid point nearest the edge, at
// most 1/128 pixel to its side: a few levels of 255 on the pixels it crosses (4 at most over
// the corpus). The cut points are chosen from the edge's top down whichever way it runs.

// The tallest piece of an edge, in rows: about the rasterizer's band height (its fixed 8 kB
// cell pool, in bands of pool / cell size / 8 rows).
constexpr int kMaxEdgeRows = 32;

// A closed polygon (as QPainter::drawPolygon takes it) with its tall slanted edges cut, the
// closing edge included. Returns the vertices as they are when no edge needs cutting, or
// the cut polygon, kept in scratch.
std::span<const QPointF> withShortEdges(std::span<const QPointF> polygon, std::vector<QPointF>& scratch);

// A path to be filled, with the tall slanted lines of its figures cut, closing lines included;
// curves stay as they are. Returns the path itself when no line needs cutting.
QPainterPath withShortEdges(const QPainterPath& path);

} // namespace emf
