// Which installed face stands in for a LOGFONT. Needs the faces scripts/install-deps.sh
// installs.

#include "playback/text/FontResolver.h"

#include <gtest/gtest.h>

namespace {

// The defaults make a plain request: charset 0 (ANSI), no pitch or family hint, regular weight.
// Each test then passes only what it varies.
emf::LogFont logFont(std::u16string face, std::uint8_t charSet = 0, std::uint8_t pitchAndFamily = 0, int weight = 400)
{
    emf::LogFont log;
    // A negative height asks for an em of 20 units; a positive one would mean the cell height.
    log.height = -20;
    log.faceName = std::move(face);
    log.charSet = charSet;
    log.pitchAndFamily = pitchAndFamily;
    log.weight = weight;
    return log;
}

TEST(FontChoice, UsualWindowsFacesGetTheirStandIns)
{
    struct Case {
        std::u16string face;
        const char* family;
        emf::SymbolEncoding symbols;
    };
    using emf::SymbolEncoding;
    // Every request goes out with charset 0, so the name alone has to lead to the CJK faces. ARIAL
    // next to Arial shows that case does not matter. Symbol and Wingdings must also report an
    // encoding, since their codes need translating before a Unicode face can draw them.
    const Case cases[] = {
        {u"Arial", "Liberation Sans", SymbolEncoding::None},
        {u"ARIAL", "Liberation Sans", SymbolEncoding::None},
        {u"Times New Roman", "Liberation Serif", SymbolEncoding::None},
        {u"Courier New", "Liberation Mono", SymbolEncoding::None},
        {u"Calibri", "Carlito", SymbolEncoding::None},
        {u"Cambria", "Caladea", SymbolEncoding::None},
        {u"Georgia", "DejaVu Serif", SymbolEncoding::None},
        {u"Verdana", "DejaVu Sans", SymbolEncoding::None},
        {u"Segoe UI", "DejaVu Sans", SymbolEncoding::None},
        {u"Tahoma", "DejaVu Sans", SymbolEncoding::None},
        {u"Symbol", "DejaVu Serif", SymbolEncoding::Symbol},
        {u"Wingdings", "DejaVu Sans", SymbolEncoding::Wingdings},
        {u"ＭＳ ゴシック", "Noto Sans Mono CJK JP", SymbolEncoding::None},
        {u"宋体", "Noto Serif CJK SC", SymbolEncoding::None},
        {u"맑은 고딕", "Noto Sans CJK KR", SymbolEncoding::None},
    };
    for (const Case& c : cases) {
        const emf::FontChoice& choice = emf::chooseFont(logFont(c.face));
        EXPECT_EQ(choice.family, QString::fromLatin1(c.family)) << QString::fromStdU16String(c.face).toStdString();
        EXPECT_EQ(choice.symbols, c.symbols) << QString::fromStdU16String(c.face).toStdString();
        EXPECT_FALSE(choice.namedFace);
    }
    // The table above cannot show this, as it expects the same family for Verdana and Tahoma.
    EXPECT_EQ(emf::chooseFont(logFont(u"Tahoma")).stretch, 87) << "Tahoma is narrower than DejaVu Sans";
}

TEST(FontChoice, UnknownFacesFollowPitchFamilyAndCharset)
{
    struct Case {
        std::uint8_t charSet;
        std::uint8_t pitchAndFamily;
        const char* family;
    };
    // The low two bits hold the pitch and the high four the family, so 0x31 is FF_MODERN (0x30)
    // with FIXED_PITCH (0x01). Charset and family work together: 134 picks the Chinese faces and
    // 0x12 the serif one among them.
    const Case cases[] = {
        {0, 0x00, "Liberation Sans"},   // FF_DONTCARE
        {0, 0x22, "Liberation Sans"},   // FF_SWISS | VARIABLE_PITCH
        {0, 0x12, "Liberation Serif"},  // FF_ROMAN
        {0, 0x31, "Liberation Mono"},   // FF_MODERN | FIXED_PITCH
        {0, 0x01, "Liberation Mono"},   // FIXED_PITCH alone
        {128, 0x00, "Noto Sans CJK JP"}, // SHIFTJIS_CHARSET
        {129, 0x00, "Noto Sans CJK KR"}, // HANGUL_CHARSET
        {134, 0x12, "Noto Serif CJK SC"}, // GB2312_CHARSET, FF_ROMAN
        {136, 0x00, "Noto Sans CJK TC"}, // CHINESEBIG5_CHARSET
    };
    for (const Case& c : cases) {
        const emf::FontChoice& choice = emf::chooseFont(logFont(u"Quorvel Test Face", c.charSet, c.pitchAndFamily));
        EXPECT_EQ(choice.family, QString::fromLatin1(c.family)) << int(c.charSet) << " " << int(c.pitchAndFamily);
    }
}

TEST(FontChoice, InstalledFacesAreUsedByName)
{
    const emf::FontChoice& choice = emf::chooseFont(logFont(u"DejaVu Sans Mono"));
    EXPECT_EQ(choice.family, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(choice.namedFace);
}

TEST(FontChoice, StyleWordsInTheFaceName)
{
    // logFont passes weight 400 and sets no italic, so 700 and the slant can only come from the
    // words in the name.
    const emf::FontChoice& bold = emf::chooseFont(logFont(u"Arial Bold Italic"));
    EXPECT_EQ(bold.family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(bold.weight, 700);
    EXPECT_TRUE(bold.italic);
    EXPECT_EQ(emf::chooseFont(logFont(u"Verdana Bold")).weight, 700);
}

TEST(FontChoice, StandInsComeInRegularAndBold)
{
    // Weights snap to one of two: 200 rises to 400 and 600 rises to 700. The switch point between
    // 400 and 600 is not pinned here.
    EXPECT_EQ(emf::chooseFont(logFont(u"Tahoma", 0, 0, 200)).weight, 400);
    EXPECT_EQ(emf::chooseFont(logFont(u"Arial", 0, 0, 600)).weight, 700);
    EXPECT_EQ(emf::chooseFont(logFont(u"Arial", 0, 0, 0)).weight, 400) << "FW_DONTCARE";
}

TEST(FontChoice, FallbackFamiliesHaveTheCharacter)
{
    EXPECT_FALSE(emf::fallbackFamily(U'中', QString(), emf::GenericFamily::Sans).isEmpty());
    EXPECT_FALSE(emf::fallbackFamily(U'א', QStringLiteral("he"), emf::GenericFamily::Sans).isEmpty());
    // U+10FFFD is a private use code point that no installed face should cover; an empty name
    // reports that.
    EXPECT_TRUE(emf::fallbackFamily(0x10FFFD, QString(), emf::GenericFamily::Sans).isEmpty());
}

} // namespace
