#pragma once

// How DrawString breaks a string into lines: at line-break characters, and, when the layout
// rectangle has a width, before a word that would run past it (a word wider than the whole
// line is broken between characters). Nothing here draws.

#include <cstddef>
#include <vector>

namespace emf::plus {

struct StringLine {
    std::size_t first = 0; // the line's first character
    std::size_t count = 0; // characters drawn, the trailing spaces and the break left out
    double width = 0;      // of those characters, in the advances' unit
};

// Lines of the characters with the given advances. maxWidth <= 0: lines end only at line
// breaks. At most maxLines lines.
std::vector<StringLine> breakLines(const std::vector<char32_t>& codes, const std::vector<double>& advances,
                                   double maxWidth, std::size_t maxLines);

} // namespace emf::plus
