#pragma once

// Large glyphs from a cache of their coverage. Qt keeps rendered glyphs only up to an em of 64
// output pixels; larger ones it draws from their outlines at every draw: it asks FreeType for
// the hinted outline and scan-converts the whole run as one shape. Its scan converter works in
// a small fixed cell pool and, when a shape does not fit, splits it into horizontal bands and
// walks the whole outline again for each band, so a run of large glyphs costs about the square
// of its size: text at 600 dpi took ten times longer per pixel than at 150 dpi. Here each
// glyph is filled on its own, with the same outline and the same scan converter, once per
// quarter-pixel position, and kept for the next time it is drawn. Glyphs too large to keep,
// and runs too large for a mask, are filled, the run as one outline as Qt fills it, by the
// player's own rasterizer: Qt's hands every few hundred spans of a large fill to its thread
// pool and waits for it, so a page of poster-sized text spent most of its time waking
// threads.

#include "CoverageMask.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

namespace emf {

// Whether Qt would draw the run's glyphs from their outlines through this transform, and
// they are small enough to keep in the coverage cache.
bool drawsFromOutlines(const QGlyphRun& run, const QTransform& toDevice);

// Whether Qt draws the run's glyphs from their outlines through this transform, kept or not.
bool qtFillsOutlines(const QGlyphRun& run, const QTransform& toDevice);
// Whether Qt would draw the run's glyphs from their outlines, and they are too large to keep.
bool tooLargeToKeep(const QGlyphRun& run, const QTransform& toDevice);

// The outline of the run's glyphs placed by toDevice, as Qt fills it when it draws the run.
QPainterPath runOutline(const QGlyphRun& run, const QTransform& toDevice);
QPainterPath runOutline(const QRawFont& font, const QList<quint32>& indexes, const QList<QPointF>& positions,
                        const QTransform& toDevice);

// How a glyph's outline is filled: antialiased, or aliased (each pixel whose centre it covers
// wholly ink), as Qt fills it for a face loaded without antialiasing.
enum class GlyphEdges { Smooth, Aliased };

// Adds the coverage of the run's glyphs, placed by toDevice, to a coverage mask. Overlapping
// glyphs combine as layers of ink do.
void addGlyphCoverage(CoverageMask& mask, const QGlyphRun& run, const QTransform& toDevice,
                      GlyphEdges edges = GlyphEdges::Smooth);

} // namespace emf
