/*
 * Checks how bytes are classed as UTF-8 or Windows-1252, how they decode to code points, how file
 * names are encoded and which encoding IniFile reports for its strings. One German text is held as
 * Windows-1252 bytes, UTF-8 bytes and code points, so that each direction can be checked against
 * the others. The locale belongs to the whole process: tests that set it put "C" back at their
 * end, and the decoding test sets none because its calls name the encoding.
 */
#include "encoding/TextEncoding.h"
#include "profile/IniFile.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using encoding::TextEncoding;

// "Überweisung für Müller" as a Western Windows driver writes it, and in UTF-8.
const std::string Windows1252Name = "\xDC" "berweisung f\xFC" "r M\xFC" "ller";
// The literal is split because a hex escape takes in every hex digit after it: "\x9C" joined to
// "berweisung" would swallow the "be".
const std::string Utf8Name = "\xC3\x9C" "berweisung f\xC3\xBC" "r M\xC3\xBC" "ller";
const std::u32string Name = U"Überweisung für Müller";

struct EncodingCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
};

TEST(TextEncoding, ValidUtf8IsUtf8AndAnythingElseWindows1252InAUtf8Locale)
{
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        // Byte patterns that follow the UTF-8 scheme but spell forbidden values count as invalid:
        // C0 AF is the slash 2F stretched to two bytes, ED A0 80 is the surrogate D800, and F4 90
        // 80 80 is 110000, one past the last code point.
        const EncodingCase cases[] = {
            {"plain ASCII", "[Document]\nName=Report\n", TextEncoding::Utf8},
            {"UTF-8 umlauts", Utf8Name, TextEncoding::Utf8},
            {"four-byte character", "\xF0\x9F\x93\x84", TextEncoding::Utf8},
            {"Windows-1252 umlauts", Windows1252Name, TextEncoding::Windows1252},
            {"overlong slash", "a\xC0\xAF" "b", TextEncoding::Windows1252},
            {"overlong three-byte form", "\xE0\x80\xAF", TextEncoding::Windows1252},
            {"surrogate", "\xED\xA0\x80", TextEncoding::Windows1252},
            {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Windows1252},
            {"sequence cut off by the end", "ab\xE2\x82", TextEncoding::Windows1252},
            {"lone continuation byte", "a\x80", TextEncoding::Windows1252},
        };
        for (const EncodingCase& c : cases)
            EXPECT_EQ(encoding::textEncodingOf(c.bytes), c.encoding) << c.name << " in " << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST(TextEncoding, DecodesWindows1252AndUtf8)
{
    EXPECT_EQ(encoding::decodeText(Windows1252Name, TextEncoding::Windows1252), Name);
    EXPECT_EQ(encoding::decodeText(Utf8Name, TextEncoding::Utf8), Name);
    // The block where the code page differs from Latin-1, with its five undefined bytes.
    EXPECT_EQ(encoding::decodeText("\x80\x81\x8A\x8D\x8F\x90\x93\x94\x99\x9D\x9F\xA0\xFF", TextEncoding::Windows1252),
              U"\u20AC\u0081\u0160\u008D\u008F\u0090\u201C\u201D\u2122\u009D\u0178\u00A0\u00FF");
    // Broken UTF-8 (after a UTF-8 byte-order mark) shows a replacement character per bad byte.
    EXPECT_EQ(encoding::decodeText("a\xFF\xE2\x82", TextEncoding::Utf8), U"a\uFFFD\uFFFD\uFFFD");
}

TEST(TextEncoding, FileNamesAreUtf8WhereTheLocaleHasNoCodePage)
{
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        EXPECT_EQ(encoding::encodeFileName(Name), Utf8Name) << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST(TextEncoding, TheProfileReaderTellsHowItsStringsAreRead)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // A byte-order mark outweighs the check for valid UTF-8: the third text holds the invalid byte
    // FF and is still reported as Utf8. The UTF-16 text is built with its length of 8, since it
    // contains zero bytes and would otherwise end at the first of them.
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8", "[S]\nk=" + Utf8Name + "\n", TextEncoding::Utf8},
        {"Windows-1252", "[S]\nk=" + Windows1252Name + "\n", TextEncoding::Windows1252},
        {"UTF-8 byte-order mark before broken UTF-8", "\xEF\xBB\xBF[S]\nk=\xFF\n", TextEncoding::Utf8},
        {"UTF-16, decoded to the locale's encoding", std::string("\xFF\xFE[\0S\0]\0", 8), TextEncoding::Locale},
    };
    for (const auto& c : cases) {
        const profile::IniFile file = profile::IniFile::fromText(c.bytes);
        EXPECT_EQ(file.encoding(), c.encoding) << c.name;
    }
    std::setlocale(LC_ALL, "C");
}

} // namespace
