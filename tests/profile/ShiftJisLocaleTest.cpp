#include "encoding/TextEncoding.h"
#include "paths/Paths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

using encoding::TextEncoding;

// Runs with a Shift-JIS locale that the test set-up compiles into the build folder.
class ShiftJisLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* locale = std::getenv("QUORVEL_SHIFT_JIS_LOCALE");
        if (locale == nullptr)
            GTEST_SKIP() << "QUORVEL_SHIFT_JIS_LOCALE names no locale";
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    }
};

TEST_F(ShiftJisLocale, ExtractFileNameSkipsSeparatorBytesInsideDoubleByteCharacters)
{
    // 0x95 0x5C is one character (its second byte is the "\" byte); 0x83 0x5C as well.
    EXPECT_EQ(paths::ExtractFileName("C:\\Spool\\\x95\x5C.emf"), "\x95\x5C.emf");
    EXPECT_EQ(paths::ExtractFileName("\x83\x5C\x83\x5C"), "\x83\x5C\x83\x5C");
    EXPECT_EQ(paths::ExtractFileName("\x83\x5C\\name"), "name");
    // In UTF-8 text the same bytes are no double-byte characters: "Õ" (C3 95) then "\".
    EXPECT_EQ(paths::ExtractFileName("\xC3\x95\\x.emf", TextEncoding::Utf8), "x.emf");
    EXPECT_EQ(paths::ExtractFileName("\xC3\x95\\x.emf"), "\xC3\x95\\x.emf") << "paired as Shift-JIS";
}

TEST_F(ShiftJisLocale, TextThatIsNoUtf8IsReadInTheLocalesCodePage)
{
    // "請求書 表.emf" in Shift-JIS.
    const std::string invoice = "\x90\xBF\x8B\x81\x8F\x91 \x95\x5C.emf";
    ASSERT_EQ(encoding::textEncodingOf(invoice), TextEncoding::Locale);
    EXPECT_EQ(encoding::decodeText(invoice, TextEncoding::Locale), U"請求書 表.emf");
    EXPECT_EQ(encoding::decodeText("C:\\~\x81", TextEncoding::Locale), U"C:\\~\uFFFD") << "ASCII stays ASCII";
    EXPECT_EQ(encoding::textEncodingOf("\xE8\xAB\x8B\xE6\xB1\x82"), TextEncoding::Utf8);
    // File names are written in the locale's encoding, where it has the characters.
    EXPECT_EQ(encoding::encodeFileName(U"請求書 表.emf"), invoice);
    EXPECT_EQ(encoding::encodeFileName(U"Ü"), std::nullopt);
}

} // namespace
