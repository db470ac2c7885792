#pragma once

// EMF+ records that draw text: DrawString lays a string out in a rectangle with a string
// format; DrawDriverString places glyphs (or characters) at given positions.

#include "metafile/plus/PlusGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emf::plus {

struct PlusRecord;

struct DrawStringRecord {
    std::uint8_t fontId = 0;
    BrushRef brush;
    std::uint32_t formatId = 0; // a StringFormat object, or the default format when not in the table
    RectF layout;               // a zero width or height: no limit that way
    std::u16string text;
};
std::optional<DrawStringRecord> readDrawString(const PlusRecord& record);

namespace driverstring {
constexpr std::uint32_t kCmapLookup = 0x1;        // the glyphs are characters, to be looked up in the font
constexpr std::uint32_t kVertical = 0x2;
constexpr std::uint32_t kRealizedAdvance = 0x4;   // only the first position is given; the rest follow the advances
constexpr std::uint32_t kLimitSubpixel = 0x8;
} // namespace driverstring

struct DrawDriverStringRecord {
    std::uint8_t fontId = 0;
    BrushRef brush;
    std::uint32_t options = 0;
    std::vector<std::uint16_t> glyphs;
    std::vector<PointF> positions; // one per glyph
    std::optional<Matrix> transform;
};
std::optional<DrawDriverStringRecord> readDrawDriverString(const PlusRecord& record);

} // namespace emf::plus
