#include "StringLayout.h"

#include <algorithm>
#include <cmath>

namespace emf::plus {

namespace {

constexpr char32_t kTab = 0x09;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;
constexpr char32_t kSlash = u'/';
constexpr char32_t kBackslash = u'\\';

bool isBreak(char32_t c)
{
    return c == kLineFeed || c == kCarriageReturn || c == kLineSeparator || c == kParagraphSeparator;
}

bool isSpace(char32_t c)
{
    return c == 0x20 || c == kTab || c == 0x3000;
}

double widthOf(const std::vector<double>& advances, std::size_t first, std::size_t end)
{
    double width = 0;
    for (std::size_t k = first; k < end; ++k)
        width += advances[k];
    return width;
}

// Trailing spaces neither count nor show.
std::size_t withoutTrailingSpaces(const std::vector<char32_t>& codes, std::size_t first, std::size_t end)
{
    while (end > first && isSpace(codes[end - 1]))
        --end;
    return end;
}

// How many characters from first (up to end) fit in room; with wholeWords, only up to the end
// of a word, unless not even the first word fits.
std::size_t fitting(const std::vector<char32_t>& codes, const std::vector<double>& advances, std::size_t first,
                    std::size_t end, double room, bool wholeWords)
{
    double width = 0;
    std::size_t count = 0;
    std::size_t wordEnd = 0;
    for (std::size_t k = first; k < end; ++k) {
        if (isSpace(codes[k]) && k > first && !isSpace(codes[k - 1]))
            wordEnd = k - first;
        if (width + advances[k] > room)
            return wholeWords && wordEnd > 0 ? wordEnd : count;
        width += advances[k];
        ++count;
    }
    return count;
}

// Where the end of a path kept by EllipsisPath starts: at its last separator, or later when
// not all of its last part fits in room. Nothing is kept of a line without separators.
std::size_t pathTail(const std::vector<char32_t>& codes, const std::vector<double>& advances, std::size_t first,
                     std::size_t end, double room)
{
    std::size_t separator = end;
    for (std::size_t k = end; k-- > first;)
        if (codes[k] == kSlash || codes[k] == kBackslash) {
            separator = k;
            break;
        }
    std::size_t tail = end;
    double width = 0;
    while (separator < end && tail > separator && width + advances[tail - 1] <= room) {
        width += advances[tail - 1];
        --tail;
    }
    return tail;
}

} // namespace

double TabStops::advanceAt(double x) const
{
    double stop = firstOffset;
    for (const double distance : distances) {
        stop += distance;
        if (stop > x)
            return stop - x;
    }
    const double step = distances.empty() ? fallback : distances.back();
    if (!(step > 0))
        return 0;
    const double from = distances.empty() ? 0.0 : stop;
    return from + (std::floor((x - from) / step) + 1) * step - x;
}

std::size_t paragraphEnd(const std::vector<char32_t>& codes, std::size_t i)
{
    while (i < codes.size() && !isBreak(codes[i]))
        ++i;
    return i;
}

std::vector<StringLine> breakLines(const std::vector<char32_t>& codes, std::vector<double>& advances,
                                   const LineRules& rules)
{
    std::vector<StringLine> lines;
    const std::size_t n = std::min(codes.size(), advances.size());
    const bool wraps = rules.maxWidth > 0;
    std::size_t i = 0;
    while (i < n && lines.size() < rules.maxLines) {
        const std::size_t start = i;
        std::size_t end = i;       // one past the last character of the line
        std::size_t next = i;      // where the next line starts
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
            if (c == kTab)
                advances[end] = rules.tabs.advanceAt(width);
            if (wraps && !isSpace(c) && end > start && width + advances[end] > rules.maxWidth) {
                // Before the word that does not fit; when not even one word fits, it is broken
                // before this character.
                if (wordBreak > start)
                    end = wordBreak;
                next = end;
                break;
            }
            width += advances[end];
            ++end;
            if (isSpace(c))
                wordBreak = end;
        }
        const std::size_t drawn = withoutTrailingSpaces(codes, start, end);
        StringLine line;
        line.first = start;
        line.count = drawn - start;
        line.width = widthOf(advances, start, drawn);
        lines.push_back(line);
        // Spaces at the start of a wrapped line are the break itself.
        if (next == end && next < n && !isBreak(codes[next]))
            while (next < n && isSpace(codes[next]))
                ++next;
        i = next;
    }
    return lines;
}

StringLine trimLine(const std::vector<char32_t>& codes, std::vector<double>& advances, std::size_t first,
                    std::size_t end, double maxWidth, const TabStops& tabs, Trimming trimming, double ellipsisAdvance)
{
    end = std::min({end, codes.size(), advances.size()});
    double x = 0;
    for (std::size_t k = first; k < end; ++k) {
        if (codes[k] == kTab)
            advances[k] = tabs.advanceAt(x);
        x += advances[k];
    }
    StringLine line;
    line.first = first;
    std::size_t kept = end;
    const bool fits = widthOf(advances, first, withoutTrailingSpaces(codes, first, end)) <= maxWidth;
    if (!fits) {
        const double room = maxWidth - ellipsisAdvance;
        switch (trimming) {
        case Trimming::None: break;
        case Trimming::Character: kept = first + fitting(codes, advances, first, end, maxWidth, false); break;
        case Trimming::Word: kept = first + fitting(codes, advances, first, end, maxWidth, true); break;
        case Trimming::EllipsisCharacter:
        case Trimming::EllipsisWord:
            kept = first + fitting(codes, advances, first, end, room, trimming == Trimming::EllipsisWord);
            line.ellipsis = true;
            break;
        case Trimming::EllipsisPath: {
            // The path's end stays, as much of its last part as fits; its start fills what is
            // left before the ellipsis.
            const std::size_t tail = pathTail(codes, advances, first, end, room);
            line.tailFirst = tail;
            line.tailCount = end - tail;
            kept = first + fitting(codes, advances, first, tail, room - widthOf(advances, tail, end), false);
            line.ellipsis = true;
            break;
        }
        }
    }
    const std::size_t drawn = withoutTrailingSpaces(codes, first, kept);
    line.count = drawn - first;
    line.width = widthOf(advances, first, drawn) + (line.ellipsis ? ellipsisAdvance : 0.0)
        + widthOf(advances, line.tailFirst, line.tailFirst + line.tailCount);
    return line;
}

} // namespace emf::plus
