// 8-bit text through the code page of the font's charset, UTF-16 pairs, and the advances that
// go with each character.

#include "playback/text/TextDecoding.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// The cast through uint8_t keeps bytes from 0x80 up in the range 0x80 to 0xFF. Where char is
// signed, converting 0xE9 straight to char16_t would give 0xFFE9.
emf::TextRun eightBitRun(const QByteArray& text, std::vector<std::int32_t> dx = {})
{
    emf::TextRun run;
    run.eightBit = true;
    for (char ch : text)
        run.text.push_back(char16_t(std::uint8_t(ch)));
    run.dx = std::move(dx);
    return run;
}

std::u32string codesOf(const emf::TextUnits& units) { return std::u32string(units.codes.begin(), units.codes.end()); }

TEST(TextDecoding, EightBitTextDecodesThroughTheCharsetsCodePage)
{
    struct Case {
        std::uint8_t charSet;
        QByteArray bytes;
        std::u32string text;
    };
    // The East Asian rows consume two bytes for a character, and the Shift-JIS row mixes widths:
    // three bytes give two characters. Its A is written \x41 because a plain A after \xA0 would be
    // read as another hex digit of that escape.
    const Case cases[] = {
        {emf::charset::kAnsi, "\x80\xE9\x93", U"€é“"},
        {emf::charset::kDefault, "\xFC\xDF", U"üß"},
        {emf::charset::kGreek, "\xC1\xEB\xF6\xDC", U"Αλφά"},
        {emf::charset::kRussian, "\xCF\xF0\xE8", U"При"},
        {emf::charset::kEastEurope, "\x8A\xB9\xE8", U"Šąč"},
        {emf::charset::kTurkish, "\xD0\xFE", U"Ğş"},
        {emf::charset::kBaltic, "\xC0\xE0", U"Ąą"},
        {emf::charset::kHebrew, "\xE0\xE1", U"אב"},
        {emf::charset::kArabic, "\xC7\xE1", U"ال"},
        {emf::charset::kThai, "\xA1", U"ก"},
        {emf::charset::kOem, "\xC4\xB3", U"─│"},
        {emf::charset::kShiftJis, "\x82\xA0\x41", U"あA"},
        {emf::charset::kGb2312, "\xC4\xE3", U"你"},
        {emf::charset::kBig5, "\xA4\xA4", U"中"},
        {emf::charset::kHangul, "\xC7\xD1", U"한"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codesOf(emf::decodeRun(eightBitRun(c.bytes), c.charSet, false)), c.text) << int(c.charSet);
}

TEST(TextDecoding, ADoubleByteCharacterTakesBothItsBytesAdvances)
{
    // There is one advance per byte, so five for three characters: 10 + 6 = 16, then 8 alone, then
    // 12 + 4 = 16.
    const emf::TextUnits units = emf::decodeRun(eightBitRun("\x82\xA0\x41\x82\xA2", {10, 6, 8, 12, 4}),
                                                emf::charset::kShiftJis, false);
    EXPECT_EQ(codesOf(units), U"あAい");
    ASSERT_EQ(units.advances.size(), 3u);
    EXPECT_EQ(units.advances[0], QPointF(16, 0));
    EXPECT_EQ(units.advances[1], QPointF(8, 0));
    EXPECT_EQ(units.advances[2], QPointF(16, 0));
}

TEST(TextDecoding, SymbolCodesAreKeptAsTheyAre)
{
    // The expected code points equal the byte values. In the second check the last argument has to
    // win over the charset, since 0x80 under kAnsi would otherwise become the euro sign.
    EXPECT_EQ(codesOf(emf::decodeRun(eightBitRun("\x61\xB7\xFC"), emf::charset::kSymbol, false)), U"\x61\xB7\xFC");
    // A symbol face keeps its codes whatever charset the LOGFONT names.
    EXPECT_EQ(codesOf(emf::decodeRun(eightBitRun("\x80\xFC"), emf::charset::kAnsi, true)), U"\x80\xFC");
}

TEST(TextDecoding, SurrogatePairsAreOneCharacterWithBothAdvances)
{
    emf::TextRun run;
    // U+1D49C takes two UTF-16 units, so the text has four units and dx four entries. The middle
    // character gets 7 + 3 = 10.
    run.text = u"a\U0001D49Cb";
    run.dx = {5, 7, 3, 6};
    const emf::TextUnits units = emf::decodeRun(run, emf::charset::kAnsi, false);
    EXPECT_EQ(codesOf(units), U"a\U0001D49Cb");
    ASSERT_EQ(units.advances.size(), 3u);
    EXPECT_EQ(units.advances[1], QPointF(10, 0));
}

TEST(TextDecoding, PdyAdvancesArePairs)
{
    emf::TextRun run;
    run.text = u"hi";
    run.options = emf::eto::kPdy;
    // Four values serve two characters, read as x then y for each. The y value keeps its sign
    // here; turning it towards the glyph's top is left to the layout.
    run.dx = {256, 256, 2677, 256};
    const emf::TextUnits units = emf::decodeRun(run, emf::charset::kAnsi, false);
    ASSERT_EQ(units.advances.size(), 2u);
    EXPECT_EQ(units.advances[0], QPointF(256, 256));
    EXPECT_EQ(units.advances[1], QPointF(2677, 256));
}

TEST(TextDecoding, GlyphIndexesAreNeverDecoded)
{
    // Both the eightBit flag and the Russian charset invite decoding, which would turn 0xD8 into a
    // Cyrillic letter. The glyph index option has to override them.
    emf::TextRun run;
    run.eightBit = true;
    run.options = emf::eto::kGlyphIndex;
    run.text = {char16_t(0xD8), char16_t(0x36)};
    EXPECT_EQ(codesOf(emf::decodeRun(run, emf::charset::kRussian, false)), U"\xD8\x36");
}

} // namespace
