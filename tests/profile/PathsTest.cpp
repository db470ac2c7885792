/*
 * Checks the path helpers that take the file name off a path, test for a file and make a path
 * absolute; the file test works on a real folder below the temporary directory.
 */
#include "paths/Paths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

namespace {

struct NameCase {
    const char* path;
    const char* name;
};

TEST(ExtractFileName, TakesThePartAfterTheLastSeparator)
{
    // Without an encoding argument the bytes are read in the locale's encoding, so it is fixed
    // first. The invalid byte FF in one row must not hide the separator after it.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // Backslash, slash and colon all separate, and the last one of any kind decides.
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
    // The folder "sub" is not created here: "sub/.." cancels out in the result.
    EXPECT_EQ(paths::ExpandFileName("sub/../job.ini"), (current / "job.ini").string());
    EXPECT_EQ(paths::ExpandFileName("/tmp/./job.ini"), "/tmp/job.ini");
}

} // namespace
