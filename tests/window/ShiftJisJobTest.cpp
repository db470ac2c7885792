// Jobs in a Japanese locale whose code page is Shift-JIS: ctest runs these with a locale that
// the test set-up compiles (window.shift_jis_jobs).

#include "JobFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

class ShiftJisJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* locale = std::getenv("QUORVEL_SHIFT_JIS_LOCALE");
        if (locale == nullptr)
            GTEST_SKIP() << "QUORVEL_SHIFT_JIS_LOCALE names no locale";
        previous_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    }
    void TearDown() override
    {
        if (!previous_.empty())
            std::setlocale(LC_ALL, previous_.c_str());
    }
    JobFolder job;

private:
    std::string previous_;
};

TEST_F(ShiftJisJob, ShowsJapaneseNamesAndOpensTheirPages)
{
    // "請求書" and the page "表.emf", whose second byte is the "\" byte.
    const std::string page = job.Page("\x95\x5C.emf");
    const auto form = OpenForm({job.Job("Name=\x90\xBF\x8B\x81\x8F\x91\nPages=1\n", "File0=" + page + "\n")});
    const std::vector<std::string> rows = Rows(*form->ListBox);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0], "Document name: 請求書");
    EXPECT_EQ(rows[15], "    Page 1: 表.emf");
    EXPECT_EQ(form->CurrentPage(), 0);
}

TEST_F(ShiftJisJob, Utf8JobsAreReadAsUtf8)
{
    // "Õ" is C3 95: walked as Shift-JIS, 95 and the "\" after it would pair up.
    const std::string page = job.Page("\xC3\x95.emf");
    const auto form = OpenForm({job.Job("Name=\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8\nPages=2\n",
                                        "File0=" + page + "\nFile1=C:\\\xC3\x95\\x.emf\n")});
    const std::vector<std::string> rows = Rows(*form->ListBox);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0], "Document name: 請求書");
    EXPECT_EQ(rows[15], "    Page 1: Õ.emf");
    EXPECT_EQ(rows[16], "    Page 2: x.emf");
    EXPECT_EQ(form->CurrentPage(), 0);
}

} // namespace
