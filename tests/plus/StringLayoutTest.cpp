// DrawString's line breaking, on characters of known advances.

#include "StringLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using emf::plus::breakLines;
using emf::plus::StringLine;

struct BreakCase {
    const char* name;
    std::u32string text; // every character one unit wide
    double maxWidth;
    std::size_t maxLines;
    std::vector<std::u32string> lines;

    friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
};

class LineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, BreaksWhereGdiPlusDoes)
{
    const BreakCase& c = GetParam();
    const std::vector<char32_t> codes(c.text.begin(), c.text.end());
    const std::vector<double> advances(codes.size(), 1.0);
    std::vector<std::u32string> lines;
    for (const StringLine& line : breakLines(codes, advances, c.maxWidth, c.maxLines)) {
        lines.push_back(c.text.substr(line.first, line.count));
        EXPECT_EQ(line.width, double(line.count));
    }
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    testing::Values(BreakCase{"unlimited", U"two words", 0, 10, {U"two words"}},
                    BreakCase{"atASpace", U"two words", 6, 10, {U"two", U"words"}},
                    BreakCase{"severalWordsALine", U"a b c d e f", 5, 10, {U"a b c", U"d e f"}},
                    BreakCase{"aWordWiderThanTheLineBreaksBetweenCharacters", U"abcdefgh", 3, 10, {U"abc", U"def", U"gh"}},
                    BreakCase{"lineFeeds", U"one\ntwo\n\nfour", 0, 10, {U"one", U"two", U"", U"four"}},
                    BreakCase{"crLfIsOneBreak", U"one\r\ntwo", 0, 10, {U"one", U"two"}},
                    BreakCase{"trailingSpacesDoNotCount", U"ab    cd", 3, 10, {U"ab", U"cd"}},
                    BreakCase{"lineLimit", U"a b c d", 1, 2, {U"a", U"b"}}),
    [](const testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

} // namespace
