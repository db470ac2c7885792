#pragma once

#include "metafile/Record.h"

namespace emf {

class RecordPlayer;

// A record handler plays one record. It returns false when the record's contents are
// malformed and it was skipped; the player counts those.
using RecordHandler = bool (*)(RecordPlayer& player, const Record& record);

// The handler for a record type, or nullptr when the player does not draw that type.
RecordHandler handlerFor(std::uint32_t type);

// The families of handlers, one file each.
namespace state {
bool setMapMode(RecordPlayer&, const Record&);
bool setWindowExt(RecordPlayer&, const Record&);
bool setWindowOrg(RecordPlayer&, const Record&);
bool setViewportExt(RecordPlayer&, const Record&);
bool setViewportOrg(RecordPlayer&, const Record&);
bool scaleViewportExt(RecordPlayer&, const Record&);
bool scaleWindowExt(RecordPlayer&, const Record&);
bool setWorldTransform(RecordPlayer&, const Record&);
bool modifyWorldTransform(RecordPlayer&, const Record&);
bool saveDc(RecordPlayer&, const Record&);
bool restoreDc(RecordPlayer&, const Record&);
bool setBkMode(RecordPlayer&, const Record&);
bool setBkColor(RecordPlayer&, const Record&);
bool setTextColor(RecordPlayer&, const Record&);
bool setTextAlign(RecordPlayer&, const Record&);
bool setPolyFillMode(RecordPlayer&, const Record&);
bool setRop2(RecordPlayer&, const Record&);
bool setStretchBltMode(RecordPlayer&, const Record&);
bool setArcDirection(RecordPlayer&, const Record&);
bool setMiterLimit(RecordPlayer&, const Record&);
bool setMapperFlags(RecordPlayer&, const Record&);
bool setLayout(RecordPlayer&, const Record&);
bool setTextJustification(RecordPlayer&, const Record&);
bool setBrushOrg(RecordPlayer&, const Record&);
bool moveTo(RecordPlayer&, const Record&);
bool ignore(RecordPlayer&, const Record&); // records with no visible effect here
} // namespace state

namespace objects {
bool createPen(RecordPlayer&, const Record&);
bool extCreatePen(RecordPlayer&, const Record&);
bool createBrushIndirect(RecordPlayer&, const Record&);
bool createDibPatternBrush(RecordPlayer&, const Record&);
bool createMonoBrush(RecordPlayer&, const Record&);
bool extCreateFont(RecordPlayer&, const Record&);
bool createPalette(RecordPlayer&, const Record&);
bool setPaletteEntries(RecordPlayer&, const Record&);
bool resizePalette(RecordPlayer&, const Record&);
bool selectPalette(RecordPlayer&, const Record&);
bool selectObject(RecordPlayer&, const Record&);
bool deleteObject(RecordPlayer&, const Record&);
} // namespace objects

namespace shapes {
bool polyline(RecordPlayer&, const Record&);     // POLYLINE, POLYLINE16
bool polylineTo(RecordPlayer&, const Record&);   // POLYLINETO, POLYLINETO16
bool polygon(RecordPlayer&, const Record&);      // POLYGON, POLYGON16
bool polyBezier(RecordPlayer&, const Record&);   // POLYBEZIER, POLYBEZIER16
bool polyBezierTo(RecordPlayer&, const Record&); // POLYBEZIERTO, POLYBEZIERTO16
bool polyPolyline(RecordPlayer&, const Record&);
bool polyPolygon(RecordPlayer&, const Record&);
bool polyDraw(RecordPlayer&, const Record&);
bool lineTo(RecordPlayer&, const Record&);
bool rectangle(RecordPlayer&, const Record&);
bool roundRect(RecordPlayer&, const Record&);
bool ellipse(RecordPlayer&, const Record&);
bool arc(RecordPlayer&, const Record&);
bool arcTo(RecordPlayer&, const Record&);
bool chord(RecordPlayer&, const Record&);
bool pie(RecordPlayer&, const Record&);
bool angleArc(RecordPlayer&, const Record&);
} // namespace shapes

namespace paths {
bool beginPath(RecordPlayer&, const Record&);
bool endPath(RecordPlayer&, const Record&);
bool closeFigure(RecordPlayer&, const Record&);
bool fillPath(RecordPlayer&, const Record&);
bool strokePath(RecordPlayer&, const Record&);
bool strokeAndFillPath(RecordPlayer&, const Record&);
bool flattenPath(RecordPlayer&, const Record&);
bool widenPath(RecordPlayer&, const Record&);
bool abortPath(RecordPlayer&, const Record&);
bool selectClipPath(RecordPlayer&, const Record&);
} // namespace paths

namespace clipping {
bool intersectClipRect(RecordPlayer&, const Record&);
bool excludeClipRect(RecordPlayer&, const Record&);
bool offsetClipRgn(RecordPlayer&, const Record&);
bool extSelectClipRgn(RecordPlayer&, const Record&);
bool setMetaRgn(RecordPlayer&, const Record&);
} // namespace clipping

namespace text {
bool extTextOut(RecordPlayer&, const Record&); // EXTTEXTOUTW, EXTTEXTOUTA
bool polyTextOut(RecordPlayer&, const Record&); // POLYTEXTOUTW, POLYTEXTOUTA
bool smallTextOut(RecordPlayer&, const Record&);
} // namespace text

namespace comments {
bool comment(RecordPlayer&, const Record&);
} // namespace comments

namespace bitmaps {
bool bitBlt(RecordPlayer&, const Record&); // BITBLT, STRETCHBLT
bool maskBlt(RecordPlayer&, const Record&);
bool plgBlt(RecordPlayer&, const Record&);
bool transparentBlt(RecordPlayer&, const Record&);
bool alphaBlend(RecordPlayer&, const Record&);
bool stretchDiBits(RecordPlayer&, const Record&);
bool setDiBitsToDevice(RecordPlayer&, const Record&);
bool gradientFill(RecordPlayer&, const Record&);
} // namespace bitmaps

namespace regions {
bool fillRgn(RecordPlayer&, const Record&);
bool frameRgn(RecordPlayer&, const Record&);
bool paintRgn(RecordPlayer&, const Record&);
bool invertRgn(RecordPlayer&, const Record&);
} // namespace regions

namespace pixels {
bool setPixelV(RecordPlayer&, const Record&);
bool extFloodFill(RecordPlayer&, const Record&);
} // namespace pixels

} // namespace emf
