#pragma once

// The order a line of mixed left-to-right and right-to-left text is shown in: Hebrew and
// Arabic letters run from right to left, Latin letters and numbers from left to right, and
// spaces and punctuation between them follow their neighbours, as the Unicode bidirectional
// algorithm resolves them (explicit embedding, override and isolate controls aside, which are
// ignored). Nothing here draws.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emf::plus {

struct VisualOrder {
    // The line's characters (indexes into it) from left to right.
    std::vector<std::size_t> order;
    // Per character: shown as its mirror image (brackets in right-to-left text).
    std::vector<bool> mirrored;
};

// The embedding level of each character of one line: even runs left to right, odd ones right
// to left. rightToLeft sets the paragraph's own direction.
std::vector<std::uint8_t> bidiLevels(const std::vector<char32_t>& codes, bool rightToLeft);

// The visual order of one line, in a paragraph of the given direction.
VisualOrder visualOrder(const std::vector<char32_t>& codes, bool rightToLeft);

// Whether any character would need reordering: false for text without right-to-left
// letters or Arabic digits in a left-to-right paragraph.
bool needsReordering(const std::vector<char32_t>& codes, bool rightToLeft);

} // namespace emf::plus
