// What the window looks like once it is on the screen. These tests also run on a real X server,
// with and without a window manager (see CMakeLists.txt): mapping a window there sends the
// resize and show events in another order than the offscreen platform does.

#include "JobFolder.h"

#include "forms/ListBox.h"

#include <gtest/gtest.h>

namespace {

TEST(OnScreen, TheListOpensAtItsTopWithTheFirstPageSelected)
{
    for (const int pages : {12, 30, 100'000}) {
        JobFolder job;
        const auto form = OpenForm({job.Job("Pages=" + std::to_string(pages) + "\n", "")});
        const TListBox& list = *form->ListBox;
        ASSERT_EQ(list.Count(), 15 + pages);
        EXPECT_EQ(list.ItemIndex(), 15) << pages << " pages";
        EXPECT_EQ(list.TopIndex(), 0) << pages << " pages";
    }
}

} // namespace
