// DrawString's line breaking, on characters of known advances, and the visual order of mixed
// left-to-right and right-to-left lines.

#include "BidiOrder.h"
#include "StringLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using emf::plus::breakLines;
using emf::plus::LineRules;
using emf::plus::StringLine;
using emf::plus::TabStops;
using emf::plus::Trimming;

struct BreakCase {
    // Becomes the test's name, so it must be unique among the cases and a valid identifier part.
    const char* name;
    std::u32string text; // every character one unit wide
    // Zero means no limit: the first case keeps all nine characters on one line.
    double maxWidth;
    // Lines beyond this number are dropped, not joined to the last one: "a b c d" at width 1 with
    // a limit of 2 gives only "a" and "b".
    std::size_t maxLines;
    // The expected text leaves out line feeds and the spaces at a break.
    std::vector<std::u32string> lines;

    friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
};

class LineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, BreaksWhereGdiPlusDoes)
{
    const BreakCase& c = GetParam();
    // One element for each character of the text, so the first and count of a line index the text
    // and the codes alike.
    const std::vector<char32_t> codes(c.text.begin(), c.text.end());
    std::vector<double> advances(codes.size(), 1.0);
    std::vector<std::u32string> lines;
    for (const StringLine& line : breakLines(codes, advances, LineRules{c.maxWidth, c.maxLines, {}})) {
        lines.push_back(c.text.substr(line.first, line.count));
        // The width must match the characters kept. In "ab    cd" the first line is "ab" with
        // width 2; the four spaces after it count neither towards the line nor against the limit
        // of 3.
        EXPECT_EQ(line.width, double(line.count));
    }
    EXPECT_EQ(lines, c.lines);
}

// The limit is inclusive: "a b c" is exactly 5 wide and stays on one line at width 5. At width 6
// "two wo" would fit, but the break goes back to the space. Only a word wider than the line is
// split, so "abcdefgh" at 3 gives 3, 3 and 2 characters. Two line feeds in a row keep an empty
// line between them.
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

TEST(TabStops, AdvanceToTheNextStopAndRepeatTheLastDistance)
{
    const TabStops every4{0, {}, 4};
    // A tab that starts on a stop moves on to the next one, so its advance is never zero here.
    EXPECT_EQ(every4.advanceAt(0), 4);
    EXPECT_EQ(every4.advanceAt(5), 3);
    // Stops at 5 and 10, then every 5.
    const TabStops set{2, {3, 5}, 4};
    // The first offset of 2 is added to the first distance: 2 + 3 = 5, then 5 + 5 = 10. The 4 that
    // spaced the stops above has no effect once distances are given.
    EXPECT_EQ(set.advanceAt(0), 5);
    EXPECT_EQ(set.advanceAt(6), 4);
    // Past the listed stops the last distance, 5, repeats: from 12 to 15 is 3, and from 15 to 20
    // is 5.
    EXPECT_EQ(set.advanceAt(12), 3);
    EXPECT_EQ(set.advanceAt(15), 5);
}

TEST(TabStops, AreMeasuredFromTheStartOfEachLine)
{
    const std::u32string text = U"ab\tc\nd\te";
    const std::vector<char32_t> codes(text.begin(), text.end());
    // Not const, because breakLines writes the advance of each tab back into it; the checks below
    // read those entries.
    std::vector<double> advances(codes.size(), 1.0);
    const auto lines = breakLines(codes, advances, LineRules{0, 10, TabStops{0, {}, 4}});
    // Stops the test here on a wrong count, since a line is indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(advances[2], 2) << "from 2 to the stop at 4";
    EXPECT_EQ(advances[6], 3) << "from 1 on the next line";
    // Two letters, a tab of 2 and one more letter: 2 + 2 + 1.
    EXPECT_EQ(lines[0].width, 5);
}

struct TrimCase {
    const char* name;
    std::u32string text; // every character one unit wide, the ellipsis too
    Trimming trimming;
    double maxWidth;
    std::u32string shown; // U+2026 where the ellipsis goes

    friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }
};

class LineTrimming : public testing::TestWithParam<TrimCase> {};

TEST_P(LineTrimming, KeepsWhatTheModeSays)
{
    const TrimCase& c = GetParam();
    const std::vector<char32_t> codes(c.text.begin(), c.text.end());
    std::vector<double> advances(codes.size(), 1.0);
    // The range covers the whole text, and the last argument is the width of the ellipsis.
    const StringLine line = emf::plus::trimLine(codes, advances, 0, codes.size(), c.maxWidth, TabStops{}, c.trimming, 1.0);
    std::u32string shown = c.text.substr(line.first, line.count);
    if (line.ellipsis)
        shown += U'\u2026';
    // The tail is what remains after the ellipsis. For the path "c:" + ellipsis + "\file" is 2 + 1
    // + 5 = 8, just the limit. With a count of zero nothing is added, but tailFirst must still lie
    // within the text or substr throws.
    shown += c.text.substr(line.tailFirst, line.tailCount);
    EXPECT_EQ(shown, c.shown);
    // The width includes the ellipsis and the tail. Without trimming it is the full 11, past the
    // limit of 6.
    EXPECT_EQ(line.width, double(shown.size()));
}

// The ellipsis takes its room from the limit: at 6 it leaves 5 characters, "abc d", and at 8 it
// leaves 7, "abc def". Trimming to a word drops the space too, so "abc" remains, and falls back to
// characters when the first word alone is too wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineTrimming,
    testing::Values(TrimCase{"none", U"abc def ghi", Trimming::None, 6, U"abc def ghi"},
                    TrimCase{"character", U"abc def ghi", Trimming::Character, 6, U"abc de"},
                    TrimCase{"word", U"abc def ghi", Trimming::Word, 6, U"abc"},
                    TrimCase{"aWordWiderThanTheLineIsCutBetweenCharacters", U"abcdefgh", Trimming::Word, 6, U"abcdef"},
                    TrimCase{"ellipsisCharacter", U"abc def ghi", Trimming::EllipsisCharacter, 6, U"abc d\u2026"},
                    TrimCase{"ellipsisWord", U"abc def ghi", Trimming::EllipsisWord, 8, U"abc def\u2026"},
                    TrimCase{"ellipsisPathKeepsTheLastPart", U"c:\\dir\\file", Trimming::EllipsisPath, 8, U"c:\u2026\\file"},
                    TrimCase{"aLineThatFitsStaysWhole", U"abc", Trimming::EllipsisCharacter, 6, U"abc"}),
    [](const testing::TestParamInfo<TrimCase>& info) { return info.param.name; });

struct BidiCase {
    const char* name;
    std::u32string text;
    bool rightToLeft;
    std::u32string shown; // from left to right
    std::u32string mirrored = U"";

    friend void PrintTo(const BidiCase& c, std::ostream* os) { *os << c.name; }
};

class BidiReordering : public testing::TestWithParam<BidiCase> {};

TEST_P(BidiReordering, ShowsTheCharactersInTheirVisualOrder)
{
    const BidiCase& c = GetParam();
    const std::vector<char32_t> codes(c.text.begin(), c.text.end());
    const emf::plus::VisualOrder visual = emf::plus::visualOrder(codes, c.rightToLeft);
    std::u32string shown, mirrored;
    // The order holds indices into the original text, from left to right on the page, and the
    // mirrored flags are looked up by those same indices. Characters are compared unreplaced: a
    // mirrored bracket stays the same code and only its flag is set.
    for (const std::size_t i : visual.order) {
        shown += c.text[i];
        if (visual.mirrored[i])
            mirrored += c.text[i];
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(mirrored, c.mirrored);
    // A right-to-left paragraph asks for reordering even where the order comes out unchanged, as
    // for "ab"; a left-to-right one asks only when the order differs.
    EXPECT_EQ(emf::plus::needsReordering(codes, c.rightToLeft), c.rightToLeft || shown != c.text);
}

// Hebrew aleph, bet and gimel; an Arabic alef.
INSTANTIATE_TEST_SUITE_P(
    Cases, BidiReordering,
    testing::Values(BidiCase{"latinStaysAsItIs", U"abc def", false, U"abc def"},
                    BidiCase{"hebrewRunsRightToLeft", U"\u05D0\u05D1\u05D2", false, U"\u05D2\u05D1\u05D0"},
                    BidiCase{"aHebrewWordInsideLatin", U"ab \u05D0\u05D1\u05D2 cd", false, U"ab \u05D2\u05D1\u05D0 cd"},
                    BidiCase{"numbersKeepTheirOrderInRightToLeftText", U"\u05D0\u05D1 12", true, U"12 \u05D1\u05D0"},
                    BidiCase{"latinInARightToLeftParagraph", U"ab", true, U"ab"},
                    BidiCase{"punctuationAtTheEndTakesTheParagraphsDirection", U"\u05D0\u05D1 abc.", true,
                             U".abc \u05D1\u05D0"},
                    BidiCase{"bracketsAreMirroredRightToLeft", U"\u05D0(\u05D1)", true, U")\u05D1(\u05D0", U")("},
                    BidiCase{"digitsAfterArabicAreArabicNumbers", U"\u0627 12", false, U"12 \u0627"}),
    [](const testing::TestParamInfo<BidiCase>& info) { return info.param.name; });

} // namespace
