#include "StringLayout.h"

#include <algorithm>

namespace emf::plus {

namespace {

constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;

bool isBreak(char32_t c)
{
    return c == kLineFeed || c == kCarriageReturn || c == kLineSeparator || c == kParagraphSeparator;
}

bool isSpace(char32_t c)
{
    return c == 0x20 || c == 0x09 || c == 0x3000;
}

} // namespace

std::vector<StringLine> breakLines(const std::vector<char32_t>& codes, const std::vector<double>& advances,
                                   double maxWidth, std::size_t maxLines)
{
    std::vector<StringLine> lines;
    const std::size_t n = std::min(codes.size(), advances.size());
    const bool wraps = maxWidth > 0;
    std::size_t i = 0;
    while (i < n && lines.size() < maxLines) {
        const std::size_t start = i;
        std::size_t end = i;      // one past the last character of the line
        std::size_t next = i;     // where the next line starts
        std::size_t wordBreak = 0; // after the last space seen, 0 when none
        double width = 0;
        while (true) {
            if (end == n) {
                next = n;
                break;
            }
            const char32_t c = codes[end];
            if (isBreak(c)) {
                next = end + 1;
                // CR LF is one break.
                if (c == kCarriageReturn && next < n && codes[next] == kLineFeed)
                    ++next;
                break;
            }
            if (wraps && !isSpace(c) && end > start && width + advances[end] > maxWidth) {
                if (wordBreak > start) {
                    end = wordBreak;
                } else {
                    // Not even one word fits: the word is broken before this character.
                }
                next = end;
                break;
            }
            width += advances[end];
            ++end;
            if (isSpace(c))
                wordBreak = end;
        }
        // Trailing spaces neither count nor show.
        std::size_t drawn = end;
        while (drawn > start && isSpace(codes[drawn - 1]))
            --drawn;
        double drawnWidth = 0;
        for (std::size_t k = start; k < drawn; ++k)
            drawnWidth += advances[k];
        lines.push_back({start, drawn - start, drawnWidth});
        // Spaces at the start of a wrapped line are the break itself.
        if (next == end && next < n && !isBreak(codes[next]))
            while (next < n && isSpace(codes[next]))
                ++next;
        i = next;
    }
    return lines;
}

} // namespace emf::plus
