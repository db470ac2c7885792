#pragma once

#include <QPainterPath>
#include <QRect>

#include <cstdint>
#include <functional>
#include <span>

namespace emf {

// Where a figure's coverage (0 to 255 a pixel) goes, row by row, top down, in the figure's own
// coordinates: span gets pixels from (x, y) on whose coverage varies, run a count of pixels
// from (x, y) on all of one coverage (never 0).
struct CoverageRows {
    std::function<void(int y, int x, std::span<const std::uint8_t> alpha)> span;
    std::function<void(int y, int x, int count, std::uint8_t alpha)> run;
};

// Sweeps a figure's pixels inside box with the player's rasterizer, the levels fillSolid
// blends by, into rows. A pixel's coverage does not depend on the box. False, sweeping
// nothing, for a figure beyond the rasterizer's reach.
bool sweepCoverage(const QPainterPath& figure, const QRect& box, const CoverageRows& rows);

} // namespace emf
