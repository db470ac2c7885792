#include "playback/text/GaspTable.h"

#include <algorithm>

namespace emf {

namespace {

constexpr std::uint16_t kGridFit = 0x0001;
constexpr std::uint16_t kDoGray = 0x0002;
constexpr int kHeaderSize = 4;
constexpr int kRangeSize = 4;

std::uint16_t u16At(const QByteArray& table, int offset)
{
    return std::uint16_t((std::uint8_t(table[offset]) << 8) | std::uint8_t(table[offset + 1]));
}

} // namespace

GaspTable GaspTable::parse(const QByteArray& table)
{
    GaspTable gasp;
    if (table.size() < kHeaderSize)
        return gasp;
    const std::uint16_t version = u16At(table, 0);
    if (version > 1)
        return gasp;
    const int count = std::min<int>(u16At(table, 2), (table.size() - kHeaderSize) / kRangeSize);
    for (int i = 0; i < count; ++i) {
        const int at = kHeaderSize + i * kRangeSize;
        const Range range{u16At(table, at), u16At(table, at + 2)};
        // Ranges must rise; a table that goes back on itself is not trusted past that point.
        if (!gasp.ranges_.empty() && range.maxPixelsPerEm <= gasp.ranges_.back().maxPixelsPerEm)
            break;
        gasp.ranges_.push_back(range);
    }
    return gasp;
}

GlyphRendering GaspTable::renderingAt(int pixelsPerEm) const
{
    const auto range = std::find_if(ranges_.begin(), ranges_.end(),
                                    [&](const Range& r) { return pixelsPerEm <= r.maxPixelsPerEm; });
    // Sizes past the last range (a table without the closing 0xFFFF entry) keep its behaviour.
    if (range == ranges_.end())
        return ranges_.empty() ? GlyphRendering{true, true}
                               : GlyphRendering{bool(ranges_.back().behaviour & kDoGray),
                                                bool(ranges_.back().behaviour & kGridFit)};
    return GlyphRendering{bool(range->behaviour & kDoGray), bool(range->behaviour & kGridFit)};
}

} // namespace emf
