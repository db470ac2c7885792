// Glyph indexes read back as characters, and the symbol faces' codes as Unicode.

#include "GlyphOrder.h"
#include "playback/text/SymbolEncodings.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(GlyphOrder, StandardOrderNamesAndCharacters)
{
    struct Case {
        unsigned index;
        std::string_view name;
        char32_t character;
    };
    // From 3 to 97 the index is the ASCII code less 29: 36 + 29 = 65 is A, and 97 + 29 = 126 is
    // the tilde. From 98 on that sum no longer holds. Index 0 has a name but no character, and 258
    // lies just past the last entry, so both its results are empty.
    const Case cases[] = {
        {0, ".notdef", 0},      {3, "space", U' '},      {4, "exclam", U'!'},    {19, "zero", U'0'},
        {36, "A", U'A'},        {68, "a", U'a'},         {97, "asciitilde", U'~'}, {98, "Adieresis", U'Ä'},
        {135, "bullet", U'•'},  {172, "nonbreakingspace", 0xA0}, {179, "emdash", U'—'}, {210, "apple", 0xF8FF},
        {239, "minus", U'−'},   {257, "dcroat", U'đ'},   {258, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string_view(emf::standardGlyphName(c.index)), c.name) << c.index;
        EXPECT_EQ(std::uint32_t(emf::standardGlyphCharacter(c.index)), std::uint32_t(c.character)) << c.index;
    }
}

TEST(GlyphOrder, OnlyFacesKnownToFollowTheOrderAreReadBack)
{
    // The index alone says nothing; the face name decides whether the standard order applies. The
    // lower-case name below must match too.
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Arial"), 36), std::uint32_t(U'A'));
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("courier new"), 68), std::uint32_t(U'a'));
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Tahoma"), 98), std::uint32_t(U'Ä'));
    // A face whose order is its own: nothing can be said about its glyphs.
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("David"), 36), std::uint32_t(0u));
    // The same index gives A for Arial above, so the 0 here comes from the face alone.
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Segoe UI"), 36), std::uint32_t(0u));
}

TEST(GlyphOrder, ArialHebrewLetters)
{
    // The letters run in Unicode order from U+05D0 at 672: 690 is 18 further, U+05E2, and 698 is
    // 26 further, U+05EA. Index 699 is one past the end and must give 0, as must 672 in a face
    // other than Arial.
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Arial"), 672), std::uint32_t(U'א'));
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Arial"), 690), std::uint32_t(U'ע'));
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Arial"), 698), std::uint32_t(U'ת'));
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Arial"), 699), std::uint32_t(0u));
    EXPECT_EQ((std::uint32_t)emf::characterForGlyph(QStringLiteral("Times New Roman"), 672), std::uint32_t(0u));
}

TEST(SymbolEncodings, SymbolAndWingdingsCodes)
{
    using emf::SymbolEncoding;
    struct Case {
        SymbolEncoding encoding;
        char32_t code;
        char32_t character;
    };
    // Symbol codes come either as a bare byte or moved up to 0xF000, so 0x61 and 0xF061 must both
    // give alpha. Codes with no counterpart, such as 0xF080 or 0x1F, give 0. None hands the code
    // back unchanged, even 0xF061, while Unknown gives 0 for a plain 0x41.
    const Case cases[] = {
        {SymbolEncoding::Symbol, 0xF061, U'α'},    {SymbolEncoding::Symbol, 0x61, U'α'},
        {SymbolEncoding::Symbol, 0xF057, U'Ω'},    {SymbolEncoding::Symbol, 0xF0B7, U'•'},
        {SymbolEncoding::Symbol, 0xF0AE, U'→'},    {SymbolEncoding::Symbol, 0xF0E5, U'∑'},
        {SymbolEncoding::Symbol, 0xF080, 0},       {SymbolEncoding::Symbol, 0x1F, 0},
        {SymbolEncoding::Wingdings, 0xF0FC, U'✓'}, {SymbolEncoding::Wingdings, 0x6C, U'●'},
        {SymbolEncoding::Wingdings, 0xF0A7, U'▪'}, {SymbolEncoding::Wingdings, 0xF0D8, U'➢'},
        {SymbolEncoding::Wingdings, 0xF024, 0},    {SymbolEncoding::Wingdings2, 0x50, U'✓'},
        {SymbolEncoding::Unknown, 0x41, 0},        {SymbolEncoding::None, 0xF061, 0xF061},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::uint32_t(emf::symbolCharacter(c.encoding, c.code)), std::uint32_t(c.character))
            << int(c.encoding) << " " << std::hex << std::uint32_t(c.code);
}

} // namespace
