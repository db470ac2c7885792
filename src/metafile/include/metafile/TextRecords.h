#pragma once

// Text records. EMR_EXTTEXTOUTW/A and EMR_POLYTEXTOUTW/A carry EMRTEXT structures whose
// characters and advances lie elsewhere in the record, at offsets from its start;
// EMR_SMALLTEXTOUT carries its characters inline and no advances.

#include "metafile/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emf {

struct Record;

namespace eto {
constexpr std::uint32_t kOpaque = 0x0002;
constexpr std::uint32_t kClipped = 0x0004;
constexpr std::uint32_t kGlyphIndex = 0x0010;
constexpr std::uint32_t kRtlReading = 0x0080;
constexpr std::uint32_t kNoRect = 0x0100;
constexpr std::uint32_t kSmallChars = 0x0200;
constexpr std::uint32_t kNumericsLocal = 0x0400;
constexpr std::uint32_t kNumericsLatin = 0x0800;
constexpr std::uint32_t kIgnoreLanguage = 0x1000;
constexpr std::uint32_t kPdy = 0x2000;
} // namespace eto

// One run of text: EMRTEXT with its characters and advances resolved.
struct TextRun {
    PointL reference;
    std::uint32_t options = 0;
    std::optional<RectL> rectangle; // absent with ETO_NO_RECT
    // The characters as stored: UTF-16 for the W records, 8-bit code units (widened, not yet
    // decoded: the font's charset decides) for the A records, glyph indexes with ETO_GLYPH_INDEX.
    std::u16string text;
    bool eightBit = false;
    // One advance per character, or two (x then y) with ETO_PDY; empty when none is recorded.
    std::vector<std::int32_t> dx;
};

struct ExtTextOutRecord {
    RectL bounds;
    std::uint32_t graphicsMode = 1; // GM_COMPATIBLE = 1, GM_ADVANCED = 2
    float xScale = 0;
    float yScale = 0;
    TextRun run;
};
std::optional<ExtTextOutRecord> readExtTextOutRecord(const Record& record); // EMR_EXTTEXTOUTW and A

// EMR_SMALLTEXTOUT, read into the same form: its characters are UTF-16, or their low bytes
// with ETO_SMALL_CHARS (already Unicode, never decoded through a code page); it records no
// advances, and its rectangle is absent with ETO_NO_RECT.
std::optional<ExtTextOutRecord> readSmallTextOutRecord(const Record& record);

// EMR_POLYTEXTOUTW and A: several runs under one header.
struct PolyTextOutRecord {
    RectL bounds;
    std::uint32_t graphicsMode = 1;
    float xScale = 0;
    float yScale = 0;
    std::vector<TextRun> runs;
};
std::optional<PolyTextOutRecord> readPolyTextOutRecord(const Record& record);

} // namespace emf
