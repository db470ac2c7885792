/*
 * Reads a string format: fixed 32-bit fields, then two counts, then the tab stops and character
 * ranges they size. Input that falls short gives nothing, not a partly filled value.
 */
#include "metafile/plus/StringFormat.h"

#include "metafile/plus/PlusGeometry.h"

namespace emf::plus {

std::optional<StringFormat> readStringFormat(ByteCursor& c)
{
    StringFormat f;
    c.u32(); // version
    f.flags = c.u32();
    f.language = c.u32();
    f.alignment = static_cast<StringAlignment>(c.u32());
    f.lineAlign = static_cast<StringAlignment>(c.u32());
    f.digitSubstitution = c.u32();
    f.digitLanguage = c.u32();
    f.firstTabOffset = c.f32();
    f.hotkeyPrefix = c.i32();
    f.leadingMargin = c.f32();
    f.trailingMargin = c.f32();
    f.tracking = c.f32();
    f.trimming = c.u32();
    const std::int32_t tabStopCount = c.i32();
    const std::int32_t rangeCount = c.i32();
    // Negative counts are refused first, as the cast would turn -1 into 4294967295.
    if (!c.ok() || tabStopCount < 0 || rangeCount < 0 || !readFloats(c, std::uint32_t(tabStopCount), f.tabStops))
        return std::nullopt;
    // A range takes 8 bytes: with 20 left, 2 pass and 3 fail before resize allocates.
    if (std::uint32_t(rangeCount) > c.remaining() / 8)
        return std::nullopt;
    f.ranges.resize(std::size_t(rangeCount));
    for (CharacterRange& r : f.ranges) {
        r.first = c.i32();
        r.length = c.i32();
    }
    if (!c.ok())
        return std::nullopt;
    return f;
}

} // namespace emf::plus
