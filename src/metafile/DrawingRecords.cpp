/*
 * Decodes the records for poly shapes, rounded rectangles, arcs and flood fills. Each reader walks
 * a cursor through the fields in their recorded order, so the order of the reads is the layout. A
 * record that runs short yields nothing rather than a partial result. Point lists come in two
 * widths, chosen by record type, and both end up as PointL.
 */
#include "metafile/DrawingRecords.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

namespace emf {

namespace {

bool isSixteenBit(RecordType type)
{
    // A 16-bit type left out of this list would be read at eight bytes a point instead of four.
    switch (type) {
    case RecordType::PolyBezier16:
    case RecordType::Polygon16:
    case RecordType::Polyline16:
    case RecordType::PolyBezierTo16:
    case RecordType::PolylineTo16:
    case RecordType::PolyPolyline16:
    case RecordType::PolyPolygon16:
    case RecordType::PolyDraw16:
        return true;
    default:
        return false;
    }
}

// Reads count points of the record's width, after checking that they fit.
bool readPoints(ByteCursor& c, std::uint32_t count, bool sixteenBit, std::vector<PointL>& points)
{
    const std::size_t pointSize = sixteenBit ? 4 : 8;
    // Checked before the resize, so a false count cannot cause a huge allocation; dividing avoids
    // overflow. With 20 bytes left, five 16-bit points fit but only two 32-bit ones.
    if (count > c.remaining() / pointSize)
        return false;
    points.resize(count);
    for (PointL& p : points) {
        if (sixteenBit) {
            const PointS s = readPointS(c);
            p = PointL{s.x, s.y};
        } else {
            p = readPointL(c);
        }
    }
    return c.ok();
}

} // namespace

std::optional<PolyRecord> readPolyRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    PolyRecord poly;
    poly.bounds = readRectL(c);
    const std::uint32_t count = c.u32();
    if (!c.ok() || !readPoints(c, count, isSixteenBit(record.kind()), poly.points))
        return std::nullopt;
    return poly;
}

std::optional<PolyPolyRecord> readPolyPolyRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    PolyPolyRecord poly;
    poly.bounds = readRectL(c);
    const std::uint32_t polygonCount = c.u32();
    const std::uint32_t pointCount = c.u32();
    // Each polygon's count takes four bytes, so this bounds the resize below.
    if (!c.ok() || polygonCount > c.remaining() / 4)
        return std::nullopt;
    poly.counts.resize(polygonCount);
    // In 32 bits, counts of 4294967295 and 2 would wrap to 1 and pass the check against
    // pointCount.
    std::uint64_t total = 0;
    for (std::uint32_t& n : poly.counts) {
        n = c.u32();
        total += n;
    }
    // The counts may claim fewer points than recorded, never more: 3 and 4 pass with eight points,
    // leaving one unclaimed, but fail with six.
    if (!c.ok() || total > pointCount)
        return std::nullopt;
    if (!readPoints(c, pointCount, isSixteenBit(record.kind()), poly.points))
        return std::nullopt;
    return poly;
}

std::optional<PolyDrawRecord> readPolyDrawRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    PolyDrawRecord poly;
    poly.bounds = readRectL(c);
    const std::uint32_t count = c.u32();
    if (!c.ok() || !readPoints(c, count, isSixteenBit(record.kind()), poly.points))
        return std::nullopt;
    // One type byte per point follows the whole point list, so types and points have equal length
    // and match by index.
    const auto types = c.take(count);
    if (!c.ok())
        return std::nullopt;
    poly.types.reserve(count);
    for (std::byte b : types)
        poly.types.push_back(static_cast<std::uint8_t>(b));
    return poly;
}

std::optional<RoundRectRecord> readRoundRectRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    RoundRectRecord r;
    r.box = readRectL(c);
    r.corner = readSizeL(c);
    if (!c.ok())
        return std::nullopt;
    return r;
}

std::optional<ArcRecord> readArcRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    ArcRecord a;
    a.box = readRectL(c);
    a.start = readPointL(c);
    a.end = readPointL(c);
    if (!c.ok())
        return std::nullopt;
    return a;
}

std::optional<AngleArcRecord> readAngleArcRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    AngleArcRecord a;
    a.center = readPointL(c);
    a.radius = c.u32();
    a.startAngle = c.f32();
    a.sweepAngle = c.f32();
    if (!c.ok())
        return std::nullopt;
    return a;
}

std::optional<ExtFloodFillRecord> readExtFloodFillRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    ExtFloodFillRecord f;
    f.start = readPointL(c);
    f.color = readColorRef(c);
    // Kept as recorded; no value is rejected here.
    f.mode = c.u32();
    if (!c.ok())
        return std::nullopt;
    return f;
}

} // namespace emf
