/*
 * Turns EMF+ drawing records into plain structures, one reader per record layout. Each reader
 * opens a fresh cursor on the record, takes ids and switches from the flags word and the rest from
 * the payload in stored order. Readers ending in a point or rectangle list return nullopt when
 * that list cannot be read; the fixed-size ones finish through ifRead. Ids are passed on as
 * stored, without being looked up here.
 */
#include "metafile/plus/DrawingRecords.h"

#include "metafile/plus/PlusRecord.h"

namespace emf::plus {

namespace {

constexpr std::uint16_t kFlagCompressed = 0x4000;
// The bit 0x2000 has a different meaning in different records, so each reader must test it under
// the name that fits its own record type.
constexpr std::uint16_t kFlagClosedOrWinding = 0x2000; // L of DrawLines, W of FillClosedCurve
constexpr std::uint16_t kFlagEffect = 0x2000;          // E of DrawImagePoints

bool compressed(const PlusRecord& r) { return r.hasFlag(kFlagCompressed); }
// This consumes payload bytes, so it has to be called at the brush's place in the record, ahead of
// the fields that follow. The flag tells readBrushRef whether the brush is a solid colour.
BrushRef brushOf(const PlusRecord& r, ByteCursor& c) { return readBrushRef(c, r.hasFlag(kFlagSolidColor)); }

// A count followed by that many points in the record's form.
bool readCountedPoints(const PlusRecord& r, ByteCursor& c, std::vector<PointF>& points)
{
    const std::uint32_t count = c.u32();
    // A count that does not fit reads as 0, so c.ok() is tested first to keep a truncated record
    // from looking like one with an empty list.
    return c.ok() && readPoints(c, count, pointFormOf(r.flags), points);
}

// Unlike points, rectangles have just two forms here, chosen by the compressed flag alone.
bool readCountedRects(const PlusRecord& r, ByteCursor& c, std::vector<RectF>& rects)
{
    const std::uint32_t count = c.u32();
    return c.ok() && readRects(c, count, compressed(r), rects);
}

} // namespace

std::optional<ClearRecord> readClear(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    // The colour is read while the argument is being built, so the cursor has already advanced or
    // failed when the body of ifRead runs.
    return ifRead(c, ClearRecord{readArgb(c)});
}

std::optional<FillRectsRecord> readFillRects(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    FillRectsRecord r;
    r.brush = brushOf(record, c);
    if (!readCountedRects(record, c, r.rects))
        return std::nullopt;
    return r;
}

std::optional<DrawRectsRecord> readDrawRects(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawRectsRecord r;
    r.penId = record.lowByte();
    if (!readCountedRects(record, c, r.rects))
        return std::nullopt;
    return r;
}

std::optional<FillPolygonRecord> readFillPolygon(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    FillPolygonRecord r;
    r.brush = brushOf(record, c);
    if (!readCountedPoints(record, c, r.points))
        return std::nullopt;
    return r;
}

std::optional<DrawLinesRecord> readDrawLines(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawLinesRecord r;
    r.penId = record.lowByte();
    // The flag is only recorded; no closing point is added to the list.
    r.closed = record.hasFlag(kFlagClosedOrWinding);
    if (!readCountedPoints(record, c, r.points))
        return std::nullopt;
    return r;
}

std::optional<DrawBeziersRecord> readDrawBeziers(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawBeziersRecord r;
    r.penId = record.lowByte();
    if (!readCountedPoints(record, c, r.points))
        return std::nullopt;
    return r;
}

std::optional<FillEllipseRecord> readFillEllipse(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    FillEllipseRecord r;
    r.brush = brushOf(record, c);
    // The brush comes first in the payload and the rectangle after it, so these two reads cannot
    // be swapped.
    r.rect = readRect(c, compressed(record));
    return ifRead(c, std::move(r));
}

std::optional<DrawEllipseRecord> readDrawEllipse(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawEllipseRecord r;
    r.penId = record.lowByte();
    r.rect = readRect(c, compressed(record));
    return ifRead(c, std::move(r));
}

std::optional<FillPieRecord> readFillPie(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    FillPieRecord r;
    r.brush = brushOf(record, c);
    r.startAngle = c.f32();
    r.sweepAngle = c.f32();
    // The angles precede the rectangle and are floats in either form; the compressed flag affects
    // the rectangle only.
    r.rect = readRect(c, compressed(record));
    return ifRead(c, std::move(r));
}

std::optional<DrawArcRecord> readDrawArc(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawArcRecord r;
    r.penId = record.lowByte();
    r.startAngle = c.f32();
    r.sweepAngle = c.f32();
    r.rect = readRect(c, compressed(record));
    return ifRead(c, std::move(r));
}

std::optional<FillObjectRecord> readFillPath(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    FillObjectRecord r;
    // The low byte names the object to fill, which leaves the brush to come from the payload.
    r.objectId = record.lowByte();
    r.brush = brushOf(record, c);
    return ifRead(c, std::move(r));
}

// Both records share one layout, so the result does not tell a path from a region; the caller must
// remember which record it read.
std::optional<FillObjectRecord> readFillRegion(const PlusRecord& record) { return readFillPath(record); }

std::optional<DrawPathRecord> readDrawPath(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawPathRecord r;
    // Here the low byte holds the path, so the pen id moves to the payload as a full 32-bit word,
    // whereas the other pen records in these readers keep the pen in the low byte.
    r.pathId = record.lowByte();
    r.penId = c.u32();
    return ifRead(c, std::move(r));
}

std::optional<FillClosedCurveRecord> readFillClosedCurve(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    FillClosedCurveRecord r;
    r.brush = brushOf(record, c);
    // In this record the shared bit selects the winding fill rule rather than a closed figure.
    r.winding = record.hasFlag(kFlagClosedOrWinding);
    r.tension = c.f32();
    if (!readCountedPoints(record, c, r.points))
        return std::nullopt;
    return r;
}

std::optional<DrawClosedCurveRecord> readDrawClosedCurve(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawClosedCurveRecord r;
    r.penId = record.lowByte();
    r.tension = c.f32();
    if (!readCountedPoints(record, c, r.points))
        return std::nullopt;
    return r;
}

std::optional<DrawCurveRecord> readDrawCurve(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawCurveRecord r;
    r.penId = record.lowByte();
    r.tension = c.f32();
    r.offset = c.u32();
    r.segments = c.u32();
    if (!readCountedPoints(record, c, r.points))
        return std::nullopt;
    // The index of the last point the curve reaches, which must exist in the list. With 4 points,
    // offset 1 and 2 segments end at index 3 and pass; 3 segments would end at 4 and are refused.
    // The sum is 64-bit because offset 0xFFFFFFFF plus 1 segment would wrap to 0 in 32 bits and
    // pass.
    const std::uint64_t lastPoint = std::uint64_t(r.offset) + r.segments;
    if (r.points.empty() || lastPoint >= r.points.size())
        return std::nullopt;
    return r;
}

std::optional<DrawImageRecord> readDrawImage(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawImageRecord r;
    r.imageId = record.lowByte();
    r.attributesId = c.u32();
    r.srcUnit = c.i32();
    // The source rectangle is read as floats whatever the flags say; only the destination follows
    // the compressed flag.
    r.src = readRectF(c);
    r.dest = readRect(c, compressed(record));
    return ifRead(c, std::move(r));
}

std::optional<DrawImagePointsRecord> readDrawImagePoints(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawImagePointsRecord r;
    r.imageId = record.lowByte();
    r.effect = record.hasFlag(kFlagEffect);
    r.attributesId = c.u32();
    r.srcUnit = c.i32();
    r.src = readRectF(c);
    std::vector<PointF> points;
    // Any count other than three is refused before the copy below, so exactly three elements are
    // written to r.dest.
    if (!readCountedPoints(record, c, points) || points.size() != 3)
        return std::nullopt;
    std::copy(points.begin(), points.end(), r.dest.begin());
    return r;
}

} // namespace emf::plus
