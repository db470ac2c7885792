#pragma once

// How DrawString breaks a string into lines: at line-break characters, and, when the layout
// rectangle has a width, before a word that would run past it (a word wider than the whole
// line is broken between characters); tabs advance to the string format's tab stops; a line
// that does not fit is trimmed as the format says. Lengths are in one unit throughout (ems,
// where DrawString uses them). Nothing here draws.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emf::plus {

// Where tabs stop along a line, from its start: the first stop distances[0] after
// firstOffset, each further one its distance after the one before, the last distance
// repeating past them. Without distances, a stop every fallback.
struct TabStops {
    double firstOffset = 0;
    std::vector<double> distances;
    double fallback = 0;

    // How far a tab at x advances.
    double advanceAt(double x) const;
};

// StringTrimming: what a line that does not fit keeps.
enum class Trimming : std::uint32_t { None = 0, Character = 1, Word = 2, EllipsisCharacter = 3, EllipsisWord = 4, EllipsisPath = 5 };

struct StringLine {
    std::size_t first = 0; // the line's first character
    std::size_t count = 0; // characters drawn, the trailing spaces and the break left out
    double width = 0;      // of what is drawn, the ellipsis and the tail included
    // A trimmed line: an ellipsis follows the count characters, and after it, for a trimmed
    // path, the tailCount characters from tailFirst (the end of the path).
    bool ellipsis = false;
    std::size_t tailFirst = 0;
    std::size_t tailCount = 0;
};

struct LineRules {
    double maxWidth = 0; // <= 0: lines end only at line breaks
    std::size_t maxLines = 0;
    TabStops tabs;
};

// Lines of the characters with the given advances, at most rules.maxLines. The advance of
// each tab is set on the way, to reach the next tab stop from where it stands in its line.
std::vector<StringLine> breakLines(const std::vector<char32_t>& codes, std::vector<double>& advances,
                                   const LineRules& rules);

// Where the paragraph that holds the character at i ends: at the next line break, or the end.
std::size_t paragraphEnd(const std::vector<char32_t>& codes, std::size_t i);

// The characters from first up to end laid out as one line of at most maxWidth, trimmed as
// the mode says, with an ellipsis of ellipsisAdvance for the ellipsis modes. Tabs are set
// again from the line's start. Trimming::None keeps them all.
StringLine trimLine(const std::vector<char32_t>& codes, std::vector<double>& advances, std::size_t first,
                    std::size_t end, double maxWidth, const TabStops& tabs, Trimming trimming, double ellipsisAdvance);

} // namespace emf::plus
