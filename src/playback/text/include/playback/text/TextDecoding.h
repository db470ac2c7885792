#pragma once

// From the code units a text record stores to the units the player lays out: characters (or
// glyph indexes), each with the advance the record gives for it.

#include "metafile/TextRecords.h"

#include <QPointF>

#include <cstdint>
#include <vector>

namespace emf {

namespace charset {
constexpr std::uint8_t kAnsi = 0, kDefault = 1, kSymbol = 2, kMac = 77, kShiftJis = 128, kHangul = 129,
                       kJohab = 130, kGb2312 = 134, kBig5 = 136, kGreek = 161, kTurkish = 162,
                       kVietnamese = 163, kHebrew = 177, kArabic = 178, kBaltic = 186, kRussian = 204,
                       kThai = 222, kEastEurope = 238, kOem = 255;
} // namespace charset

// The code page a LOGFONT charset stands for, by its ICU name; null for SYMBOL_CHARSET, whose
// codes are the symbol face's own.
const char* codePageName(std::uint8_t charSet);

struct TextUnits {
    // Characters (UTF-32), or glyph indexes for ETO_GLYPH_INDEX runs.
    std::vector<char32_t> codes;
    // The recorded advance of each unit in logical units (x, and y with ETO_PDY); empty when
    // the record gives none.
    std::vector<QPointF> advances;
};

// The units of a run. UTF-16 surrogate pairs become one character; 8-bit text is decoded
// through the code page of the font's charset (a double-byte character taking both its bytes'
// advances), unless the codes are a symbol face's, which are kept as they are.
TextUnits decodeRun(const TextRun& run, std::uint8_t charSet, bool symbolCodes);

} // namespace emf
