#include "metafile/BitmapRecords.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

namespace emf {

namespace {

// More vertexes or shapes than any real gradient has; the counts are checked against the
// record's bytes as well.
constexpr std::uint32_t kMaxGradientItems = 1u << 20;
constexpr std::size_t kTriVertexSize = 16;

BlitRect readBlitRect(ByteCursor& c)
{
    BlitRect r;
    r.x = c.i32();
    r.y = c.i32();
    r.cx = c.i32();
    r.cy = c.i32();
    return r;
}

// The bitmap fields every block transfer shares: usage, then offset and size of the
// BITMAPINFO and of the bits. An empty BITMAPINFO means no bitmap; a declared one that does
// not lie inside the record makes the whole record malformed.
bool readBitmapFields(ByteCursor& c, const Record& record, std::optional<DibBits>& bitmap)
{
    const std::uint32_t usage = c.u32();
    const std::uint32_t offBmi = c.u32();
    const std::uint32_t cbBmi = c.u32();
    const std::uint32_t offBits = c.u32();
    const std::uint32_t cbBits = c.u32();
    if (!c.ok())
        return false;
    if (cbBmi == 0)
        return true;
    bitmap = readDibBits(record, offBmi, cbBmi, offBits, cbBits, usage);
    return bitmap.has_value();
}

// The source fields from the source's origin to its bitmap: xSrc, ySrc, XformSrc, BkColorSrc
// and the bitmap fields.
bool readSource(ByteCursor& c, const Record& record, BlitSource& source)
{
    source.rect.x = c.i32();
    source.rect.y = c.i32();
    source.xform = readXForm(c);
    source.background = readColorRef(c);
    return readBitmapFields(c, record, source.bitmap);
}

bool readMask(ByteCursor& c, const Record& record, BlitMask& mask)
{
    mask.origin = readPointL(c);
    return readBitmapFields(c, record, mask.bitmap);
}

// The source extent of the stretching transfers, after the source's bitmap fields.
bool readSourceExtent(ByteCursor& c, BlitSource& source)
{
    source.rect.cx = c.i32();
    source.rect.cy = c.i32();
    return c.ok();
}

// The transfers that do not stretch record no source extent: it is the destination's.
void takeDestinationExtent(BlitSource& source, const BlitRect& destination)
{
    source.rect.cx = destination.cx;
    source.rect.cy = destination.cy;
}

// EMR_BITBLT and EMR_STRETCHBLT up to the source's bitmap fields.
std::optional<BitBltRecord> readBitBltFields(ByteCursor& c, const Record& record)
{
    BitBltRecord r;
    r.bounds = readRectL(c);
    r.destination = readBlitRect(c);
    r.rop = c.u32();
    if (!readSource(c, record, r.source))
        return std::nullopt;
    return r;
}

// The fields the two DIB records open with: the bounds, the logical destination point, the
// source rectangle in DIB pixels, then the DIB's offsets and sizes and its usage.
template <typename DibRecord> std::optional<DibBits> readDibRecordFields(ByteCursor& c, const Record& record, DibRecord& r)
{
    r.bounds = readRectL(c);
    r.destination = readPointL(c);
    r.source = readBlitRect(c);
    const std::uint32_t offBmi = c.u32();
    const std::uint32_t cbBmi = c.u32();
    const std::uint32_t offBits = c.u32();
    const std::uint32_t cbBits = c.u32();
    const std::uint32_t usage = c.u32();
    if (!c.ok())
        return std::nullopt;
    return readDibBits(record, offBmi, cbBmi, offBits, cbBits, usage);
}

} // namespace

std::optional<BitBltRecord> readBitBltRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    std::optional<BitBltRecord> r = readBitBltFields(c, record);
    if (r)
        takeDestinationExtent(r->source, r->destination);
    return r;
}

std::optional<BitBltRecord> readStretchBltRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    std::optional<BitBltRecord> r = readBitBltFields(c, record);
    if (!r || !readSourceExtent(c, r->source))
        return std::nullopt;
    return r;
}

std::optional<MaskBltRecord> readMaskBltRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    MaskBltRecord r;
    r.bounds = readRectL(c);
    r.destination = readBlitRect(c);
    r.rop = c.u32();
    if (!readSource(c, record, r.source) || !readMask(c, record, r.mask))
        return std::nullopt;
    takeDestinationExtent(r.source, r.destination);
    return r;
}

std::optional<PlgBltRecord> readPlgBltRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    PlgBltRecord r;
    r.bounds = readRectL(c);
    for (PointL& p : r.corners)
        p = readPointL(c);
    r.source.rect = readBlitRect(c);
    r.source.xform = readXForm(c);
    r.source.background = readColorRef(c);
    if (!readBitmapFields(c, record, r.source.bitmap) || !readMask(c, record, r.mask))
        return std::nullopt;
    return r;
}

std::optional<TransparentBltRecord> readTransparentBltRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    TransparentBltRecord r;
    r.bounds = readRectL(c);
    r.destination = readBlitRect(c);
    r.transparent = readColorRef(c);
    if (!readSource(c, record, r.source) || !readSourceExtent(c, r.source))
        return std::nullopt;
    return r;
}

std::optional<AlphaBlendRecord> readAlphaBlendRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    AlphaBlendRecord r;
    r.bounds = readRectL(c);
    r.destination = readBlitRect(c);
    r.blendOperation = c.u8();
    r.blendFlags = c.u8();
    r.constantAlpha = c.u8();
    r.alphaFormat = c.u8();
    if (!readSource(c, record, r.source) || !readSourceExtent(c, r.source))
        return std::nullopt;
    return r;
}

std::optional<StretchDiBitsRecord> readStretchDiBitsRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    StretchDiBitsRecord r;
    const std::optional<DibBits> dib = readDibRecordFields(c, record, r);
    r.rop = c.u32();
    r.destinationSize = readSizeL(c);
    if (!c.ok() || !dib)
        return std::nullopt;
    r.dib = *dib;
    return r;
}

std::optional<SetDiBitsToDeviceRecord> readSetDiBitsToDeviceRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    SetDiBitsToDeviceRecord r;
    const std::optional<DibBits> dib = readDibRecordFields(c, record, r);
    r.startScan = c.u32();
    r.scanCount = c.u32();
    if (!c.ok() || !dib)
        return std::nullopt;
    r.dib = *dib;
    return r;
}

std::optional<GradientFillRecord> readGradientFillRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    GradientFillRecord r;
    r.bounds = readRectL(c);
    const std::uint32_t vertexCount = c.u32();
    const std::uint32_t shapeCount = c.u32();
    r.mode = c.u32();
    if (!c.ok() || r.mode > kGradientFillTriangle || vertexCount > kMaxGradientItems
        || shapeCount > kMaxGradientItems || vertexCount > c.remaining() / kTriVertexSize)
        return std::nullopt;
    r.vertices.resize(vertexCount);
    for (TriVertex& v : r.vertices) {
        v.point = readPointL(c);
        v.red = c.u16();
        v.green = c.u16();
        v.blue = c.u16();
        v.alpha = c.u16();
    }
    const std::size_t corners = r.mode == kGradientFillTriangle ? 3 : 2;
    if (shapeCount > c.remaining() / (corners * 4))
        return std::nullopt;
    r.shapes.resize(shapeCount);
    for (auto& shape : r.shapes) {
        for (std::size_t i = 0; i < corners; ++i) {
            shape[i] = c.u32();
            if (shape[i] >= vertexCount)
                return std::nullopt;
        }
    }
    if (!c.ok())
        return std::nullopt;
    return r;
}

} // namespace emf
