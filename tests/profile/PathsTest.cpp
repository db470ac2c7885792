#include "paths/Paths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct NameCase {
    const char* path;
    const char* name;
};

TEST(ExtractFileName, TakesThePartAfterTheLastSeparator)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const NameCase cases[] = {
        {"C:\\Spool\\Job 12\\page1.emf", "page1.emf"},
        {"C:page1.emf", "page1.emf"},
        {"pages/letter.emf", "letter.emf"},
        {"/var/spool/a\\b:c/d.emf", "d.emf"},
        {"C:\\Spool\\", ""},
        {"page.emf", "page.emf"},
        {"", ""},
        {"C:\\Spool\\r\xC3\xA9sum\xC3\xA9.emf", "r\xC3\xA9sum\xC3\xA9.emf"},
        {"C:\\bad\xFF\\x.emf", "x.emf"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(paths::ExtractFileName(c.path), c.name) << c.path;
}

// Run by its own test entry with a Shift-JIS locale compiled into the build folder.
TEST(ExtractFileNameDoubleByte, SkipsSeparatorBytesInsideDoubleByteCharacters)
{
    const char* locale = std::getenv("QUORVEL_SHIFT_JIS_LOCALE");
    if (locale == nullptr || std::setlocale(LC_ALL, locale) == nullptr)
        GTEST_SKIP() << "no Shift-JIS locale available";
    // 0x95 0x5C is one character (its second byte is the "\" byte); 0x83 0x5C as well.
    EXPECT_EQ(paths::ExtractFileName("C:\\Spool\\\x95\x5C.emf"), "\x95\x5C.emf");
    EXPECT_EQ(paths::ExtractFileName("\x83\x5C\x83\x5C"), "\x83\x5C\x83\x5C");
    EXPECT_EQ(paths::ExtractFileName("\x83\x5C\\name"), "name");
}

TEST(FileExists, IsTrueOnlyForAnExistingFileThatIsNoFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvel-paths-test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "file.ini") << "x";
    EXPECT_TRUE(paths::FileExists((folder / "file.ini").string()));
    EXPECT_FALSE(paths::FileExists(folder.string()));
    EXPECT_FALSE(paths::FileExists((folder / "missing.ini").string()));
    EXPECT_FALSE(paths::FileExists(""));
    std::filesystem::remove_all(folder);
}

TEST(ExpandFileName, MakesAPathAbsoluteAgainstTheCurrentFolder)
{
    const std::filesystem::path current = std::filesystem::current_path();
    EXPECT_EQ(paths::ExpandFileName("sub/../job.ini"), (current / "job.ini").string());
    EXPECT_EQ(paths::ExpandFileName("/tmp/./job.ini"), "/tmp/job.ini");
}

} // namespace
