#pragma once

#include <QPainterPath>

namespace emf {

// A figure with its curves laid as the lines Qt's raster engine lays them before it fills:
// each curve halved until its control points lie within a quarter of a pixel of the line
// between its ends (measured as that engine measures it), nine halvings at most. Filled by
// the player's rasterizer, the lines give the pixels Qt's fill of the curved figure gives, up
// to the two rasterizers' rounding; lines of the rasterizer's own (CoverageRaster::cubicTo)
// lie closer to the curve, and so a dozen levels of 255 away from Qt's at a wide pen's round
// end. Returns the figure itself when it has no curves.
QPainterPath withCurvesAsLines(const QPainterPath& figure);

} // namespace emf
