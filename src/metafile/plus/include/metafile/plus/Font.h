#pragma once

#include "metafile/ByteCursor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace emf::plus {

namespace fontstyle {
constexpr std::int32_t kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8;
} // namespace fontstyle

// EmfPlusFont: a family name and an em size in a unit (see Unit in Pen.h).
struct Font {
    float emSize = 0;
    std::uint32_t sizeUnit = 0;
    std::int32_t styleFlags = 0;
    std::u16string family;
};
std::optional<Font> readFont(ByteCursor& c);

} // namespace emf::plus
