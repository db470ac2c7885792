/*
 * Holds the text layout settings of an EMF+ string format object and declares the reader that
 * fills them from a byte cursor. The flag constants are single bits to be tested against the flags
 * field, while the alignments are plain numbers.
 */
#pragma once

#include "metafile/ByteCursor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace emf::plus {

namespace stringformat {
constexpr std::uint32_t kDirectionRightToLeft = 0x00000001;
constexpr std::uint32_t kDirectionVertical = 0x00000002;
constexpr std::uint32_t kNoFitBlackBox = 0x00000004;
constexpr std::uint32_t kDisplayFormatControl = 0x00000020;
constexpr std::uint32_t kNoFontFallback = 0x00000400;
constexpr std::uint32_t kMeasureTrailingSpaces = 0x00000800;
constexpr std::uint32_t kNoWrap = 0x00001000;
constexpr std::uint32_t kLineLimit = 0x00002000;
constexpr std::uint32_t kNoClip = 0x00004000;
// The top bit doesn't fit a signed 32-bit integer, so the masks and the flags field are unsigned.
constexpr std::uint32_t kBypassGdi = 0x80000000;
} // namespace stringformat

// The fixed underlying type can hold any 32-bit number, so a switch over it needs a fallback
// beyond these three.
enum class StringAlignment : std::uint32_t { Near = 0, Center = 1, Far = 2 };

struct CharacterRange {
    std::int32_t first = 0;
    std::int32_t length = 0;
};

// EmfPlusStringFormat: layout and line-breaking rules of DrawString.
struct StringFormat {
    std::uint32_t flags = 0;
    std::uint32_t language = 0;
    StringAlignment alignment = StringAlignment::Near;     // along the line
    StringAlignment lineAlign = StringAlignment::Near;     // across the lines
    std::uint32_t digitSubstitution = 0;
    std::uint32_t digitLanguage = 0;
    float firstTabOffset = 0;
    std::int32_t hotkeyPrefix = 0; // 0 none, 1 show, 2 hide
    float leadingMargin = 0;       // in em units
    float trailingMargin = 0;
    // A factor on glyph spacing, so the neutral value is 1, not 0.
    float tracking = 1;
    std::uint32_t trimming = 0;
    std::vector<float> tabStops;
    std::vector<CharacterRange> ranges;
};
std::optional<StringFormat> readStringFormat(ByteCursor& c);

} // namespace emf::plus
