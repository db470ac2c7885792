#pragma once

// Whether a page may be drawn as horizontal bands, each played on its own over the whole record
// list with a painter clipped to its rows, and into how many.

#include <QSize>

namespace emf {

class Metafile;

// Bands of fewer rows cost more in walking the records again than they save in pixels.
inline constexpr int kMinBandRows = 256;
// More bands than this stop paying: every band decodes the page's bitmaps and lays out its text
// again, and memory bandwidth, not the cores, bounds the fills.
inline constexpr int kMaxBands = 8;
// A page of fewer records is drawn before threads could be woken for it.
inline constexpr int kMinBandedRecords = 32;
// Below this many pixels the records' own cost, which every band pays again, outweighs what the
// bands share of the pixels. With figures that miss a band's rows left out before any of their
// work, pages at 1240 x 1754 (A4 at 150 dpi) draw faster in bands than on one thread.
inline constexpr qint64 kMinBandedPixels = 2'000'000;
// A page of this many text runs is drawn on one thread: every band lays out every run again
// before its clip leaves most of the glyphs out, and on pages of many small runs that costs
// more than the bands save (the corpus's EA test files took 1.3 to 2 times as long in bands).
inline constexpr int kMaxBandedTextRuns = 600;

// How many bands to draw `page` in at `pixels` (the rows and columns played) with up to `cores`
// threads (a count the corpus comparison checks: 6 in place of 7): 1 when the page is small or
// holds many text runs, or when something on it reads pixels other than the ones it writes, so
// that a band would see a neighbour's drawing half done (a flood fill searches the page; a
// metafile drawn as an EMF+ image can hold one), or when it mixes what it draws with the pixels
// under it (every band would lay out the whole of each such figure to match one painter).
int bandsFor(const Metafile& page, QSize pixels, int cores);

// Whether bands of the page draw exactly what one painter over it draws there: every record
// draws only where it writes, given the pixels already there, and none mixes a figure with the
// pixels under it (see bandsFor).
bool drawsBandSafe(const Metafile& page);

} // namespace emf
