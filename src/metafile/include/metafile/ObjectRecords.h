#pragma once

// Records that create graphics objects in the metafile's object table.

#include "metafile/Dib.h"
#include "metafile/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emf {

struct Record;

// Pen styles (the low bits), end caps, joins and the type bit of a pen's style word.
namespace pen {
constexpr std::uint32_t kStyleMask = 0x0000000F;
constexpr std::uint32_t kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4, kNull = 5,
                        kInsideFrame = 6, kUserStyle = 7, kAlternate = 8;
constexpr std::uint32_t kEndCapMask = 0x00000F00;
constexpr std::uint32_t kEndCapRound = 0x000, kEndCapSquare = 0x100, kEndCapFlat = 0x200;
constexpr std::uint32_t kJoinMask = 0x0000F000;
constexpr std::uint32_t kJoinRound = 0x0000, kJoinBevel = 0x1000, kJoinMiter = 0x2000;
constexpr std::uint32_t kTypeMask = 0x000F0000;
constexpr std::uint32_t kCosmetic = 0x00000, kGeometric = 0x10000;
} // namespace pen

// Brush styles and hatch styles.
namespace brush {
constexpr std::uint32_t kSolid = 0, kNull = 1, kHatched = 2, kPattern = 3, kIndexed = 4, kDibPattern = 5,
                        kDibPatternPt = 6, kPattern8x8 = 7, kDibPattern8x8 = 8, kMonoPattern = 9;
constexpr std::uint32_t kHorizontal = 0, kVertical = 1, kFDiagonal = 2, kBDiagonal = 3, kCross = 4,
                        kDiagCross = 5;
} // namespace brush

// A pen as EMR_CREATEPEN gives it (LOGPEN) or EMR_EXTCREATEPEN (LOGPENEX): both are held in
// the extended form. A LOGPEN's width is its x; its pen is cosmetic unless the width exceeds 1
// (GDI's CreatePen makes wider pens geometric with round caps and joins).
struct LogPen {
    std::uint32_t style = pen::kSolid;
    std::int32_t width = 0;
    ColorRef color;
    std::uint32_t brushStyle = brush::kSolid;
    std::uint32_t hatch = 0;
    std::vector<std::uint32_t> styleEntries; // PS_USERSTYLE dash and gap lengths
    bool extended = false;                   // from EMR_EXTCREATEPEN
    std::optional<DibBits> pattern;          // BS_DIBPATTERN pens
};

struct CreatePenRecord {
    std::uint32_t index = 0;
    LogPen pen;
};
std::optional<CreatePenRecord> readCreatePenRecord(const Record& record);    // EMR_CREATEPEN
std::optional<CreatePenRecord> readExtCreatePenRecord(const Record& record); // EMR_EXTCREATEPEN

// LOGBRUSH32 of EMR_CREATEBRUSHINDIRECT, or a pattern brush's bitmap.
struct LogBrush {
    std::uint32_t style = brush::kSolid;
    ColorRef color;
    std::uint32_t hatch = 0;
    std::optional<DibBits> pattern; // EMR_CREATEDIBPATTERNBRUSHPT, EMR_CREATEMONOBRUSH
    bool monochrome = false;        // EMR_CREATEMONOBRUSH: 1 bpp, drawn in text/background colours
};

struct CreateBrushRecord {
    std::uint32_t index = 0;
    LogBrush brush;
};
std::optional<CreateBrushRecord> readCreateBrushIndirectRecord(const Record& record);
std::optional<CreateBrushRecord> readCreateDibPatternBrushRecord(const Record& record);
std::optional<CreateBrushRecord> readCreateMonoBrushRecord(const Record& record);

// LOGFONTW, with the optional full name, style and script of LOGFONTEXW and the design
// vector of LOGFONTEXDV when the record is large enough to hold them.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;  // tenths of a degree
    std::int32_t orientation = 0; // tenths of a degree
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::u16string faceName; // up to 32 characters, cut at the first NUL
    std::u16string fullName;
    std::u16string style;
    std::u16string script;
    std::vector<std::int32_t> designVector;
};

struct CreateFontRecord {
    std::uint32_t index = 0;
    LogFont font;
};
std::optional<CreateFontRecord> readExtCreateFontRecord(const Record& record); // EMR_EXTCREATEFONTINDIRECTW

// LOGPALETTE entries.
struct PaletteEntry {
    std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

struct CreatePaletteRecord {
    std::uint32_t index = 0;
    std::vector<PaletteEntry> entries;
};
std::optional<CreatePaletteRecord> readCreatePaletteRecord(const Record& record); // EMR_CREATEPALETTE

struct SetPaletteEntriesRecord {
    std::uint32_t index = 0;
    std::uint32_t start = 0;
    std::vector<PaletteEntry> entries;
};
std::optional<SetPaletteEntriesRecord> readSetPaletteEntriesRecord(const Record& record);

struct ResizePaletteRecord {
    std::uint32_t index = 0;
    std::uint32_t entries = 0;
};
std::optional<ResizePaletteRecord> readResizePaletteRecord(const Record& record);

} // namespace emf
