#include "metafile/Header.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

namespace emf {

namespace {

constexpr std::size_t kBaseHeaderSize = 88;
constexpr std::size_t kHeaderWithPixelFormatSize = 100;
constexpr std::size_t kHeaderWithMicrometersSize = 108;

} // namespace

std::optional<Header> parseHeader(const Record& record)
{
    if (record.kind() != RecordType::Header || record.size() < kBaseHeaderSize)
        return std::nullopt;
    ByteCursor c = record.cursor();
    Header h;
    h.size = static_cast<std::uint32_t>(record.size());
    h.bounds = readRectL(c);
    h.frame = readRectL(c);
    if (c.u32() != kEmfSignature)
        return std::nullopt;
    h.version = c.u32();
    h.declaredBytes = c.u32();
    h.declaredRecords = c.u32();
    h.handles = c.u16();
    c.u16(); // reserved
    h.descriptionChars = c.u32();
    h.descriptionOffset = c.u32();
    h.paletteEntries = c.u32();
    h.devicePixels = readSizeL(c);
    h.deviceMillimeters = readSizeL(c);
    // The extensions are present only when the header is large enough and, for the second,
    // when the description does not start inside them.
    if (record.size() >= kHeaderWithPixelFormatSize) {
        c.u32(); // cbPixelFormat
        c.u32(); // offPixelFormat
        h.openGL = c.u32() != 0;
    }
    if (record.size() >= kHeaderWithMicrometersSize
        && (h.descriptionOffset == 0 || h.descriptionOffset >= kHeaderWithMicrometersSize))
        h.deviceMicrometers = readSizeL(c);
    if (!c.ok())
        return std::nullopt;
    return h;
}

} // namespace emf
