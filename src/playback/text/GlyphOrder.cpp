/*
 * Answers which character a glyph index draws, from fixed tables and without opening a font. The
 * main table is indexed directly by glyph number; a second, short one adds runs of glyphs that
 * single faces keep beyond it. characterForGlyph joins the two and is gated by a list of face
 * names, while the two standardGlyph lookups read the main table alone, whatever the face. Nothing
 * here changes at run time, so calls may come in any order.
 */
#include "GlyphOrder.h"

#include <iterator>

namespace emf {

namespace {

// A row's position in the table is its glyph index, so the row itself does not store it. A
// character of 0 marks a glyph that draws none. Rows are not sorted by character (aacute, U+00E1,
// comes before agrave, U+00E0), so a search by character would have to scan them all.
struct StandardGlyph {
    const char* name;
    char32_t character;
};

// The standard Macintosh glyph order of Apple's TrueType 'post' table, each name with the
// character it stands for.
constexpr StandardGlyph kStandardOrder[] = {
    {".notdef", 0},
    {".null", 0},
    {"nonmarkingreturn", 0x000D},
    {"space", 0x0020},
    {"exclam", 0x0021},
    {"quotedbl", 0x0022},
    {"numbersign", 0x0023},
    {"dollar", 0x0024},
    {"percent", 0x0025},
    {"ampersand", 0x0026},
    {"quotesingle", 0x0027},
    {"parenleft", 0x0028},
    {"parenright", 0x0029},
    {"asterisk", 0x002A},
    {"plus", 0x002B},
    {"comma", 0x002C},
    {"hyphen", 0x002D},
    {"period", 0x002E},
    {"slash", 0x002F},
    {"zero", 0x0030},
    {"one", 0x0031},
    {"two", 0x0032},
    {"three", 0x0033},
    {"four", 0x0034},
    {"five", 0x0035},
    {"six", 0x0036},
    {"seven", 0x0037},
    {"eight", 0x0038},
    {"nine", 0x0039},
    {"colon", 0x003A},
    {"semicolon", 0x003B},
    {"less", 0x003C},
    {"equal", 0x003D},
    {"greater", 0x003E},
    {"question", 0x003F},
    {"at", 0x0040},
    {"A", 0x0041},
    {"B", 0x0042},
    {"C", 0x0043},
    {"D", 0x0044},
    {"E", 0x0045},
    {"F", 0x0046},
    {"G", 0x0047},
    {"H", 0x0048},
    {"I", 0x0049},
    {"J", 0x004A},
    {"K", 0x004B},
    {"L", 0x004C},
    {"M", 0x004D},
    {"N", 0x004E},
    {"O", 0x004F},
    {"P", 0x0050},
    {"Q", 0x0051},
    {"R", 0x0052},
    {"S", 0x0053},
    {"T", 0x0054},
    {"U", 0x0055},
    {"V", 0x0056},
    {"W", 0x0057},
    {"X", 0x0058},
    {"Y", 0x0059},
    {"Z", 0x005A},
    {"bracketleft", 0x005B},
    {"backslash", 0x005C},
    {"bracketright", 0x005D},
    {"asciicircum", 0x005E},
    {"underscore", 0x005F},
    {"grave", 0x0060},
    {"a", 0x0061},
    {"b", 0x0062},
    {"c", 0x0063},
    {"d", 0x0064},
    {"e", 0x0065},
    {"f", 0x0066},
    {"g", 0x0067},
    {"h", 0x0068},
    {"i", 0x0069},
    {"j", 0x006A},
    {"k", 0x006B},
    {"l", 0x006C},
    {"m", 0x006D},
    {"n", 0x006E},
    {"o", 0x006F},
    {"p", 0x0070},
    {"q", 0x0071},
    {"r", 0x0072},
    {"s", 0x0073},
    {"t", 0x0074},
    {"u", 0x0075},
    {"v", 0x0076},
    {"w", 0x0077},
    {"x", 0x0078},
    {"y", 0x0079},
    {"z", 0x007A},
    {"braceleft", 0x007B},
    {"bar", 0x007C},
    {"braceright", 0x007D},
    {"asciitilde", 0x007E},
    {"Adieresis", 0x00C4},
    {"Aring", 0x00C5},
    {"Ccedilla", 0x00C7},
    {"Eacute", 0x00C9},
    {"Ntilde", 0x00D1},
    {"Odieresis", 0x00D6},
    {"Udieresis", 0x00DC},
    {"aacute", 0x00E1},
    {"agrave", 0x00E0},
    {"acircumflex", 0x00E2},
    {"adieresis", 0x00E4},
    {"atilde", 0x00E3},
    {"aring", 0x00E5},
    {"ccedilla", 0x00E7},
    {"eacute", 0x00E9},
    {"egrave", 0x00E8},
    {"ecircumflex", 0x00EA},
    {"edieresis", 0x00EB},
    {"iacute", 0x00ED},
    {"igrave", 0x00EC},
    {"icircumflex", 0x00EE},
    {"idieresis", 0x00EF},
    {"ntilde", 0x00F1},
    {"oacute", 0x00F3},
    {"ograve", 0x00F2},
    {"ocircumflex", 0x00F4},
    {"odieresis", 0x00F6},
    {"otilde", 0x00F5},
    {"uacute", 0x00FA},
    {"ugrave", 0x00F9},
    {"ucircumflex", 0x00FB},
    {"udieresis", 0x00FC},
    {"dagger", 0x2020},
    {"degree", 0x00B0},
    {"cent", 0x00A2},
    {"sterling", 0x00A3},
    {"section", 0x00A7},
    {"bullet", 0x2022},
    {"paragraph", 0x00B6},
    {"germandbls", 0x00DF},
    {"registered", 0x00AE},
    {"copyright", 0x00A9},
    {"trademark", 0x2122},
    {"acute", 0x00B4},
    {"dieresis", 0x00A8},
    {"notequal", 0x2260},
    {"AE", 0x00C6},
    {"Oslash", 0x00D8},
    {"infinity", 0x221E},
    {"plusminus", 0x00B1},
    {"lessequal", 0x2264},
    {"greaterequal", 0x2265},
    {"yen", 0x00A5},
    {"mu", 0x00B5},
    {"partialdiff", 0x2202},
    {"summation", 0x2211},
    {"product", 0x220F},
    {"pi", 0x03C0},
    {"integral", 0x222B},
    {"ordfeminine", 0x00AA},
    {"ordmasculine", 0x00BA},
    {"Omega", 0x03A9},
    {"ae", 0x00E6},
    {"oslash", 0x00F8},
    {"questiondown", 0x00BF},
    {"exclamdown", 0x00A1},
    {"logicalnot", 0x00AC},
    {"radical", 0x221A},
    {"florin", 0x0192},
    {"approxequal", 0x2248},
    {"Delta", 0x2206},
    {"guillemotleft", 0x00AB},
    {"guillemotright", 0x00BB},
    {"ellipsis", 0x2026},
    {"nonbreakingspace", 0x00A0},
    {"Agrave", 0x00C0},
    {"Atilde", 0x00C3},
    {"Otilde", 0x00D5},
    {"OE", 0x0152},
    {"oe", 0x0153},
    {"endash", 0x2013},
    {"emdash", 0x2014},
    {"quotedblleft", 0x201C},
    {"quotedblright", 0x201D},
    {"quoteleft", 0x2018},
    {"quoteright", 0x2019},
    {"divide", 0x00F7},
    {"lozenge", 0x25CA},
    {"ydieresis", 0x00FF},
    {"Ydieresis", 0x0178},
    {"fraction", 0x2044},
    {"currency", 0x00A4},
    {"guilsinglleft", 0x2039},
    {"guilsinglright", 0x203A},
    {"fi", 0xFB01},
    {"fl", 0xFB02},
    {"daggerdbl", 0x2021},
    {"periodcentered", 0x00B7},
    {"quotesinglbase", 0x201A},
    {"quotedblbase", 0x201E},
    {"perthousand", 0x2030},
    {"Acircumflex", 0x00C2},
    {"Ecircumflex", 0x00CA},
    {"Aacute", 0x00C1},
    {"Edieresis", 0x00CB},
    {"Egrave", 0x00C8},
    {"Iacute", 0x00CD},
    {"Icircumflex", 0x00CE},
    {"Idieresis", 0x00CF},
    {"Igrave", 0x00CC},
    {"Oacute", 0x00D3},
    {"Ocircumflex", 0x00D4},
    {"apple", 0xF8FF},
    {"Ograve", 0x00D2},
    {"Uacute", 0x00DA},
    {"Ucircumflex", 0x00DB},
    {"Ugrave", 0x00D9},
    {"dotlessi", 0x0131},
    {"circumflex", 0x02C6},
    {"tilde", 0x02DC},
    {"macron", 0x00AF},
    {"breve", 0x02D8},
    {"dotaccent", 0x02D9},
    {"ring", 0x02DA},
    {"cedilla", 0x00B8},
    {"hungarumlaut", 0x02DD},
    {"ogonek", 0x02DB},
    {"caron", 0x02C7},
    {"Lslash", 0x0141},
    {"lslash", 0x0142},
    {"Scaron", 0x0160},
    {"scaron", 0x0161},
    {"Zcaron", 0x017D},
    {"zcaron", 0x017E},
    {"brokenbar", 0x00A6},
    {"Eth", 0x00D0},
    {"eth", 0x00F0},
    {"Yacute", 0x00DD},
    {"yacute", 0x00FD},
    {"Thorn", 0x00DE},
    {"thorn", 0x00FE},
    {"minus", 0x2212},
    {"multiply", 0x00D7},
    {"onesuperior", 0x00B9},
    {"twosuperior", 0x00B2},
    {"threesuperior", 0x00B3},
    {"onehalf", 0x00BD},
    {"onequarter", 0x00BC},
    {"threequarters", 0x00BE},
    {"franc", 0x20A3},
    {"Gbreve", 0x011E},
    {"gbreve", 0x011F},
    {"Idotaccent", 0x0130},
    {"Scedilla", 0x015E},
    {"scedilla", 0x015F},
    {"Cacute", 0x0106},
    {"cacute", 0x0107},
    {"Ccaron", 0x010C},
    {"ccaron", 0x010D},
    {"dcroat", 0x0111},
};
// A row dropped or added by mistake would shift every later glyph to the wrong character. The
// count catches that, but not two rows that changed places.
static_assert(std::size(kStandardOrder) == 258, "the standard order has 258 glyphs");

// Ranges of a face's own order beyond the standard one: glyphs first..first+count-1 draw
// characters character..character+count-1.
struct GlyphRange {
    // Must also be listed in kStandardOrderFaces, since characterForGlyph gives up on other faces
    // before it looks at the ranges.
    const char16_t* face;
    // At least 258 to have any effect: lower indexes are answered from the standard order first.
    unsigned first;
    unsigned count;
    // The lookup adds the glyph's offset to this, so glyphs and characters must both run without
    // gaps; a range with a hole needs two entries.
    char32_t character;
};

// Arial keeps the 27 Hebrew letters, alef to tav, in Unicode order from glyph 672 (seen in
// right-to-left pages recorded as glyph indexes).
constexpr GlyphRange kKnownRanges[] = {
    {u"Arial", 672, 27, 0x05D0},
};

// Adding a face here makes characterForGlyph trust the standard table for all of its first 258
// glyphs, so a face that departs from that order would come out as wrong letters rather than as
// unknown glyphs.
constexpr const char16_t* kStandardOrderFaces[] = {
    u"Arial", u"Times New Roman", u"Courier New", u"Verdana", u"Tahoma",
};

// Compares the whole name without regard to case: "ARIAL" is the same face as "Arial", but "Arial
// Narrow" is not and gets no mapping from Arial's entries.
bool sameFace(const QString& a, const char16_t* b)
{
    return a.compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// The result is never null and points to a string literal, so the caller neither frees it nor has
// to copy it. Index 257 is the last with a name, dcroat; 258 gives the empty string.
const char* standardGlyphName(unsigned index)
{
    return index < std::size(kStandardOrder) ? kStandardOrder[index].name : "";
}

// Glyph 3 is the space, and printable ASCII follows in order up to glyph 97, so there the
// character is the index plus 29: 36 gives U+0041. After that only the table tells. A result of 0
// does not say whether the glyph draws nothing or the index is past the end.
char32_t standardGlyphCharacter(unsigned index)
{
    return index < std::size(kStandardOrder) ? kStandardOrder[index].character : 0;
}

bool followsStandardGlyphOrder(const QString& faceName)
{
    for (const char16_t* face : kStandardOrderFaces) {
        if (sameFace(faceName, face))
            return true;
    }
    return false;
}

// Tries the standard order, then the face's own ranges. A result of 0 makes the glyph mapping draw
// the missing-glyph box. Index 2 is a special case: it gives U+000D, a control character, which
// the mapping keeps as an undrawn glyph.
char32_t characterForGlyph(const QString& faceName, unsigned index)
{
    // An unlisted face may number its glyphs in any way, so even a low index says nothing about
    // the character.
    if (!followsStandardGlyphOrder(faceName))
        return 0;
    if (index < std::size(kStandardOrder))
        return kStandardOrder[index].character;
    for (const GlyphRange& range : kKnownRanges) {
        // The test that index is not below first has to come before the subtraction, which is
        // unsigned and would wrap to a huge number. Arial's glyph 675 has offset 3, below the
        // count of 27, and gives U+05D3; glyph 698 is the last, U+05EA, and 699 falls through.
        if (sameFace(faceName, range.face) && index >= range.first && index - range.first < range.count)
            return range.character + (index - range.first);
    }
    // Reached by indexes from 258 up that no range covers, such as Arial's 300.
    return 0;
}

} // namespace emf
