#include "paths/Paths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

// Runs with a Shift-JIS locale that the test set-up compiles into the build folder.
TEST(ExtractFileNameDoubleByte, SkipsSeparatorBytesInsideDoubleByteCharacters)
{
    const char* locale = std::getenv("QUORVEL_SHIFT_JIS_LOCALE");
    if (locale == nullptr)
        GTEST_SKIP() << "QUORVEL_SHIFT_JIS_LOCALE names no locale";
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    // 0x95 0x5C is one character (its second byte is the "\" byte); 0x83 0x5C as well.
    EXPECT_EQ(paths::ExtractFileName("C:\\Spool\\\x95\x5C.emf"), "\x95\x5C.emf");
    EXPECT_EQ(paths::ExtractFileName("\x83\x5C\x83\x5C"), "\x83\x5C\x83\x5C");
    EXPECT_EQ(paths::ExtractFileName("\x83\x5C\\name"), "name");
}

} // namespace
