/*
 * Decodes region data, which is a header with bounds followed by rectangles, and the records that
 * carry it for clipping and painting. Both record readers cut out the declared number of bytes
 * with take() and give only that slice to readRegionData, so its counts and offsets are checked
 * against the slice and not the record.
 */
#include "metafile/RegionRecords.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

namespace emf {

namespace {

constexpr std::uint32_t kRegionHeaderSize = 32;
constexpr std::uint32_t kRectangleRegion = 1;

} // namespace

std::optional<RegionData> readRegionData(std::span<const std::byte> bytes)
{
    ByteCursor c(bytes);
    const std::uint32_t headerSize = c.u32();
    const std::uint32_t type = c.u32();
    const std::uint32_t count = c.u32();
    c.u32(); // nRgnSize: often zero or wrong, the count decides
    RegionData region;
    region.bounds = readRectL(c);
    // The rectangles start where the header says it ends: a header size of 40 skips 8 bytes beyond
    // the 32 read here.
    if (!c.ok() || type != kRectangleRegion || headerSize < kRegionHeaderSize || !c.seek(headerSize))
        return std::nullopt;
    // A rectangle takes 16 bytes, so 40 bytes left hold 2, and a count of 3 is refused before the
    // vector is sized.
    if (count > c.remaining() / 16)
        return std::nullopt;
    region.rects.resize(count);
    for (RectL& r : region.rects)
        r = readRectL(c);
    if (!c.ok())
        return std::nullopt;
    return region;
}

std::optional<ExtSelectClipRgnRecord> readExtSelectClipRgnRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    const std::uint32_t dataSize = c.u32();
    ExtSelectClipRgnRecord r;
    r.mode = static_cast<RegionMode>(c.u32());
    if (!c.ok() || static_cast<std::uint32_t>(r.mode) < 1 || static_cast<std::uint32_t>(r.mode) > 5)
        return std::nullopt;
    // A record without region data is valid and returns its mode with region left empty.
    if (dataSize == 0)
        return r;
    const auto data = c.take(dataSize);
    if (!c.ok())
        return std::nullopt;
    r.region = readRegionData(data);
    if (!r.region)
        return std::nullopt;
    return r;
}

std::optional<RegionPaintRecord> readRegionPaintRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    RegionPaintRecord r;
    r.bounds = readRectL(c);
    const std::uint32_t dataSize = c.u32();
    // These fields lie between the size and the data, so they must be read before take(). FillRgn
    // has the brush, FrameRgn the brush and the stroke, other kinds neither.
    if (record.kind() == RecordType::FillRgn || record.kind() == RecordType::FrameRgn)
        r.brushIndex = c.u32();
    if (record.kind() == RecordType::FrameRgn)
        r.stroke = readSizeL(c);
    const auto data = c.take(dataSize);
    if (!c.ok())
        return std::nullopt;
    auto region = readRegionData(data);
    if (!region)
        return std::nullopt;
    r.region = std::move(*region);
    return r;
}

} // namespace emf
