#pragma once

#include <QPainterPath>
#include <QPointF>

#include <span>
#include <vector>

namespace emf {

// Where GDI's fill puts a figure's edges, for a painter that fills by area.
//
// GDI fills a polygon by lighting the pixels whose centres lie inside it, a centre on a left
// or top edge counting as inside and one on a right or bottom edge as outside; its whole-pixel
// vertices are pixel centres. An antialiased fill of the same polygon through those vertices
// as pixel corners would cover the lit pixels half a pixel up and to the left of GDI's: a
// slanted edge lights, on average, the pixels half a pixel right of and below it. An edge along
// a pixel row or column lights exactly the pixels whose centres lie at or past it, so in corner
// terms it lies on the first pixel boundary at or past it: on whole-pixel vertices, where it
// already is. So slanted edges (and curves) move half a pixel right and down, horizontal and
// vertical ones go to that boundary, and each vertex goes where its two edges meet.

// The figure to fill in place of a figure in output vertices (every subpath closed).
QPainterPath placedForFill(const QPainterPath& output);
// The same for one polygon; placed receives the vertices to fill.
void placeForFill(std::span<const QPointF> polygon, std::vector<QPointF>& placed);

// A wide pen's line is the polygon GDI fills around it, half the pen's width to either side.
// For an odd width the polygon's horizontal and vertical edges fall between pixel centres,
// and the whole line is placed by running it through the vertices' pixel centres. For an even
// width they fall on pixel centres and stay, while the slanted edges move as a fill's do: so
// the line runs through the vertices' pixel corners where it is horizontal or vertical and
// half a pixel right of and below them where it is slanted. The centre line to stroke for an
// even-width pen, from a figure in output vertices (open figures stay open).
QPainterPath placedForEvenWidthStroke(const QPainterPath& output);

} // namespace emf
