#pragma once

// Grey glyphs with GDI's lighter coverage. FreeType measures how much of each pixel a glyph
// covers; GDI's grey text blends a pixel by far less than its coverage until it is nearly
// covered, so small grey text is lighter and thinner than a linear blend draws it. The run is
// rasterized by Qt into a coverage mask, the curve maps each pixel's coverage, and the mask is
// blended onto the page in the text colour. Large glyphs come from the coverage cache into a
// mask of a byte a pixel that is blended straight into the page's pixels: handing a mask the
// size of a poster's letters to QPainter::drawImage cost its area in memory four times over
// and a hand-off to Qt's thread pool.

#include "OutlineGlyphs.h"

#include <QColor>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <array>
#include <cstdint>

namespace emf {

// Blend weight (0-255) for each coverage (0-255).
using CoverageCurve = std::array<std::uint8_t, 256>;

// The curve of GDI's grey text.
const CoverageCurve& greyTextCurve();
// Every coverage blends as much as it covers, as Qt blends glyphs.
const CoverageCurve& linearCoverage();

// Fills a run's outline (on the device, the painter untransformed) in the text colour, as
// fillWithColor fills it. A translucent colour, which the rasterizer's own blend lays a pixel
// at a time, is blended here four pixels at a time from the same coverage (a channel a level
// off at most: it rounds as Qt blends glyphs).
void fillRunOutline(QPainter& painter, const QPainterPath& outline, const QColor& color);

// Draws the run (positions in glyph space, mapped to the output by shape) through the curve.
// Runs larger than a mask is worth are drawn directly. Aliased runs (their face loaded without
// antialiasing, the painter's antialiasing off) take the coverage cache when their glyphs are
// too large for Qt's glyph cache, and are drawn as Qt draws them otherwise.
void drawGlyphRunWithCurve(QPainter& painter, const QGlyphRun& run, const QTransform& shape, const QColor& color,
                           const CoverageCurve& curve, GlyphEdges edges = GlyphEdges::Smooth);

} // namespace emf
