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
// a pixel row or column lights exactly the pixels on its inner side, which is where such an
// edge already lies in corner terms. So slanted edges (and curves) move half a pixel right and
// down, horizontal and vertical ones stay, and each vertex goes where its two edges meet.

// The figure to fill in place of a figure in output vertices (every subpath closed).
QPainterPath placedForFill(const QPainterPath& output);
// The same for one polygon; placed receives the vertices to fill.
void placeForFill(std::span<const QPointF> polygon, std::vector<QPointF>& placed);

} // namespace emf
