/*
 * Declares the function type that plays a record, the lookup from record type to handler, and the
 * handlers themselves, grouped by family. RecordPlayer::playRecord asks handlerFor for a handler,
 * counts the record as unsupported when it gets nullptr, and otherwise calls it, counting a false
 * result as malformed. Handlers share no arguments beyond the player and the record, so what one
 * record leaves for the next, such as the selected pen or an unfinished path, lives in the player.
 * Records therefore have to be played in file order.
 */
#pragma once

#include "metafile/Record.h"
#include "playback/base/Playback.h"

namespace emf {

// A forward declaration is enough, as the signatures only take the player by reference; a file
// that uses its members includes RecordPlayer.h.
class RecordPlayer;

// A record handler plays one record, and says whether its contents were well-formed: a
// malformed record is skipped, and the player counts it.
using RecordHandler = WellFormed (*)(RecordPlayer& player, const Record& record);

// The handler for a record type, or nullptr when the player does not draw that type.
RecordHandler handlerFor(std::uint32_t type);

// The families of handlers, one file each.
namespace state {
// The player caches its logical transforms, so a change to the mapping must be followed by
// mappingChanged(), as in RecordPlayer::restoreState.
WellFormed setMapMode(RecordPlayer&, const Record&);
WellFormed setWindowExt(RecordPlayer&, const Record&);
WellFormed setWindowOrg(RecordPlayer&, const Record&);
WellFormed setViewportExt(RecordPlayer&, const Record&);
WellFormed setViewportOrg(RecordPlayer&, const Record&);
WellFormed scaleViewportExt(RecordPlayer&, const Record&);
WellFormed scaleWindowExt(RecordPlayer&, const Record&);
WellFormed setWorldTransform(RecordPlayer&, const Record&);
WellFormed modifyWorldTransform(RecordPlayer&, const Record&);
WellFormed saveDc(RecordPlayer&, const Record&);
// RecordPlayer::restoreState also discards the states above the restored one: with three saved, -2
// means level 2, and only the first stays saved. A level out of range, 0 included, changes
// nothing.
WellFormed restoreDc(RecordPlayer&, const Record&);
WellFormed setBkMode(RecordPlayer&, const Record&);
WellFormed setBkColor(RecordPlayer&, const Record&);
WellFormed setTextColor(RecordPlayer&, const Record&);
WellFormed setTextAlign(RecordPlayer&, const Record&);
// Paths read the mode when they are filled or made the clip, not when they are recorded.
WellFormed setPolyFillMode(RecordPlayer&, const Record&);
WellFormed setRop2(RecordPlayer&, const Record&);
WellFormed setStretchBltMode(RecordPlayer&, const Record&);
WellFormed setArcDirection(RecordPlayer&, const Record&);
// Limits below 1 are raised to 1 where the pen is built.
WellFormed setMiterLimit(RecordPlayer&, const Record&);
WellFormed setMapperFlags(RecordPlayer&, const Record&);
WellFormed setLayout(RecordPlayer&, const Record&);
WellFormed setTextJustification(RecordPlayer&, const Record&);
WellFormed setBrushOrg(RecordPlayer&, const Record&);
WellFormed moveTo(RecordPlayer&, const Record&);
// A type mapped here has a handler, so it is not counted as unsupported.
WellFormed ignore(RecordPlayer&, const Record&); // records with no visible effect here
} // namespace state

namespace objects {
// Creating an object only fills a table slot; drawing changes once selectObject or selectPalette
// names that slot.
WellFormed createPen(RecordPlayer&, const Record&);
WellFormed extCreatePen(RecordPlayer&, const Record&);
WellFormed createBrushIndirect(RecordPlayer&, const Record&);
WellFormed createDibPatternBrush(RecordPlayer&, const Record&);
WellFormed createMonoBrush(RecordPlayer&, const Record&);
WellFormed extCreateFont(RecordPlayer&, const Record&);
WellFormed createPalette(RecordPlayer&, const Record&);
WellFormed setPaletteEntries(RecordPlayer&, const Record&);
WellFormed resizePalette(RecordPlayer&, const Record&);
WellFormed selectPalette(RecordPlayer&, const Record&);
WellFormed selectObject(RecordPlayer&, const Record&);
WellFormed deleteObject(RecordPlayer&, const Record&);
} // namespace objects

namespace shapes {
WellFormed polyline(RecordPlayer&, const Record&);     // POLYLINE, POLYLINE16
WellFormed polylineTo(RecordPlayer&, const Record&);   // POLYLINETO, POLYLINETO16
WellFormed polygon(RecordPlayer&, const Record&);      // POLYGON, POLYGON16
WellFormed polyBezier(RecordPlayer&, const Record&);   // POLYBEZIER, POLYBEZIER16
WellFormed polyBezierTo(RecordPlayer&, const Record&); // POLYBEZIERTO, POLYBEZIERTO16
WellFormed polyPolyline(RecordPlayer&, const Record&);
WellFormed polyPolygon(RecordPlayer&, const Record&);
WellFormed polyDraw(RecordPlayer&, const Record&);
WellFormed lineTo(RecordPlayer&, const Record&);
WellFormed rectangle(RecordPlayer&, const Record&);
WellFormed roundRect(RecordPlayer&, const Record&);
WellFormed ellipse(RecordPlayer&, const Record&);
WellFormed arc(RecordPlayer&, const Record&);
WellFormed arcTo(RecordPlayer&, const Record&);
WellFormed chord(RecordPlayer&, const Record&);
WellFormed pie(RecordPlayer&, const Record&);
WellFormed angleArc(RecordPlayer&, const Record&);
} // namespace shapes

namespace paths {
// Drops any earlier path, finished or not, and starts an empty one.
WellFormed beginPath(RecordPlayer&, const Record&);
WellFormed endPath(RecordPlayer&, const Record&);
// Does nothing unless a path is being recorded and already has elements.
WellFormed closeFigure(RecordPlayer&, const Record&);
WellFormed fillPath(RecordPlayer&, const Record&);
WellFormed strokePath(RecordPlayer&, const Record&);
WellFormed strokeAndFillPath(RecordPlayer&, const Record&);
WellFormed flattenPath(RecordPlayer&, const Record&);
// Uses the pen selected at this moment and replaces the finished path by its outline, so it
// belongs between endPath and the record that consumes the path. A one-pixel pen leaves the path
// as it was.
WellFormed widenPath(RecordPlayer&, const Record&);
WellFormed abortPath(RecordPlayer&, const Record&);
// The mode, 1 to 5, is checked before the path is taken, so a malformed record leaves the path
// available.
WellFormed selectClipPath(RecordPlayer&, const Record&);
} // namespace paths

namespace clipping {
// The clip reaches the painter only when it is marked as changed, so a handler that alters it must
// call clipChanged(), as selectClipPath does.
WellFormed intersectClipRect(RecordPlayer&, const Record&);
WellFormed excludeClipRect(RecordPlayer&, const Record&);
WellFormed offsetClipRgn(RecordPlayer&, const Record&);
WellFormed extSelectClipRgn(RecordPlayer&, const Record&);
WellFormed setMetaRgn(RecordPlayer&, const Record&);
} // namespace clipping

namespace text {
WellFormed extTextOut(RecordPlayer&, const Record&); // EXTTEXTOUTW, EXTTEXTOUTA
WellFormed polyTextOut(RecordPlayer&, const Record&); // POLYTEXTOUTW, POLYTEXTOUTA
WellFormed smallTextOut(RecordPlayer&, const Record&);
} // namespace text

namespace comments {
WellFormed comment(RecordPlayer&, const Record&);
} // namespace comments

namespace bitmaps {
// Painting goes through beginDrawing() first, as in setPixelV: it tells the flood fills that the
// page is changing and applies a pending clip.
WellFormed bitBlt(RecordPlayer&, const Record&); // BITBLT, STRETCHBLT
WellFormed maskBlt(RecordPlayer&, const Record&);
WellFormed plgBlt(RecordPlayer&, const Record&);
WellFormed transparentBlt(RecordPlayer&, const Record&);
WellFormed alphaBlend(RecordPlayer&, const Record&);
WellFormed stretchDiBits(RecordPlayer&, const Record&);
WellFormed setDiBitsToDevice(RecordPlayer&, const Record&);
WellFormed gradientFill(RecordPlayer&, const Record&);
} // namespace bitmaps

namespace regions {
WellFormed fillRgn(RecordPlayer&, const Record&);
WellFormed frameRgn(RecordPlayer&, const Record&);
WellFormed paintRgn(RecordPlayer&, const Record&);
WellFormed invertRgn(RecordPlayer&, const Record&);
} // namespace regions

namespace pixels {
WellFormed setPixelV(RecordPlayer&, const Record&);
// Starts with beginFloodFill() instead of beginDrawing(), and may leave its paint pending; the
// player settles what is left when playback ends.
WellFormed extFloodFill(RecordPlayer&, const Record&);
} // namespace pixels

} // namespace emf
