#pragma once

// Straight lines one pixel wide, antialiased, drawn by the player straight into the page: the
// pixels Qt's cosmetic line drawer gives, without its cost per call. Qt sets up its raster
// engine's state, its clip and its span functions for every stroke, which on pages of
// thousands of short lines is most of the time the page takes; here a line costs the pixels
// it touches.
//
// The pixels follow what Qt's drawer does, as its output shows it: the line's ends on a grid
// of 1/64 pixel, clipped first to the device with a pixel to spare on every side; along the
// line's major axis every pixel column (or row) its ends span, and in it the two pixels whose
// centres the line's height there lies between, shared by its distance from them (in 1/256);
// the first and last columns weighted by the part of them the line covers; each line of a
// polyline on its own, a pixel two lines pass blended twice; curves laid as the lines Qt's
// drawer lays for them. A pixel comes out a level of 255 off Qt's in about one line in a
// hundred, where Qt's running height rounds the other way.

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QPointF>

#include <span>

namespace emf {

// QPainter::drawPolyline (or, closed, drawPolygon with no brush) with a cosmetic pen one pixel
// wide, solid, with flat ends, in one opaque colour, under the painter's clip (clip: that clip
// as a region, nullptr when the painter has none). Only on a 32-bit image, antialiased, at the
// identity transform and full opacity, drawn over what is there: false, having drawn nothing,
// otherwise.
bool strokeThinPolyline(QPainter& painter, const QColor& color, const QRegion* clip,
                        std::span<const QPointF> vertices, bool closed);

// QPainter::drawPath with no brush and that pen: each figure of the path as a polyline, its
// curves halved into lines as Qt's cosmetic drawer halves them.
bool strokeThinPath(QPainter& painter, const QColor& color, const QRegion* clip, const QPainterPath& figure);

// Whether a pen is one those draw.
bool thinSolidPen(const QPen& pen);

} // namespace emf
