// Clipping: the combine modes, paths and regions, offsets, and where a clip is fixed.

#include "PlusPage.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace plustest;

namespace {

// Each case pairs a combine mode with the ink it leaves at four samples on the row y = 50. The
// test sets one clip rectangle, combines a second with it, fills the page and compares the
// samples. The six modes each give a different pattern, so a mode played as another fails.
struct CombineCase {
    const char* name;
    int mode;
    // Ink at x = 20 (only the first rectangle), 50 (both), 80 (only the second), 95 (neither).
    bool first, both, second, neither;

    // googletest picks this up by argument type and prints the case's name in failures instead of
    // its raw bytes.
    friend void PrintTo(const CombineCase& c, std::ostream* os) { *os << c.name; }
};

class ClipCombine : public testing::TestWithParam<CombineCase> {};

TEST_P(ClipCombine, CombinesARectangleWithTheClipInForce)
{
    PlusPage page;
    page.plus().setClipRect(kReplace, {10, 0, 50, 100});
    // The first rectangle spans x 10 to 60 and this one 40 to 90, so they share 40 to 60.
    // Complement, for example, keeps the second less the first, 60 to 90.
    page.plus().setClipRect(GetParam().mode, {40, 0, 50, 100});
    page.fill({0, 0, 100, 100});
    const QImage image = page.render();
    EXPECT_EQ(ink(image, 20, 50), GetParam().first);
    EXPECT_EQ(ink(image, 50, 50), GetParam().both);
    EXPECT_EQ(ink(image, 80, 50), GetParam().second);
    EXPECT_EQ(ink(image, 95, 50), GetParam().neither);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClipCombine,
                         testing::Values(CombineCase{"replace", kReplace, false, true, true, false},
                                         CombineCase{"intersect", kIntersect, false, true, false, false},
                                         CombineCase{"union", kUnion, true, true, true, false},
                                         CombineCase{"xor", kXor, true, false, true, false},
                                         CombineCase{"exclude", kExclude, true, false, false, false},
                                         CombineCase{"complement", kComplement, false, false, true, false}),
                         [](const testing::TestParamInfo<CombineCase>& info) { return info.param.name; });

TEST(Clip, APathClipsToItsInterior)
{
    PlusPage page;
    page.plus().object(emfwriter::plusobject::kPath, 1,
                       PlusWriter::path({{50, 10}, {90, 90}, {10, 90}}, {0x00, 0x01, 0x81}));
    page.plus().setClipPath(kReplace, 1);
    page.fill({0, 0, 100, 100});
    const QImage image = page.render();
    EXPECT_TRUE(ink(image, 50, 80));
    // At y = 20 the triangle spans only x 45 to 55, so this point is inside its bounding box but
    // outside the path.
    EXPECT_FALSE(ink(image, 15, 20));
}

TEST(Clip, ARegionClipsToItsCombineTree)
{
    // Everything but a square: the infinite region less the rectangle.
    PlusPage page;
    // Operand order matters: the rectangle less the infinite region would be empty.
    const Payload tree = PlusWriter::regionCombine(4, PlusWriter::regionInfinite(), PlusWriter::regionRect({30, 30, 40, 40}));
    page.plus().object(emfwriter::plusobject::kRegion, 2, PlusWriter::region(tree, 3));
    page.plus().setClipRegion(kReplace, 2);
    page.fill({0, 0, 100, 100});
    const QImage image = page.render();
    EXPECT_TRUE(ink(image, 10, 10));
    EXPECT_FALSE(ink(image, 50, 50));
}

TEST(Clip, IsFixedWhereItWasSetAndMovesOnlyByOffsetClip)
{
    PlusPage page;
    page.plus().setClipRect(kReplace, {0, 0, 20, 20});
    page.plus().translateWorldTransform(50, 0); // moves later drawing, not the clip
    page.plus().offsetClip(10, 0);              // world units: 10 pixels
    // Starting at -50 makes the translated rectangle cover the whole page. The clip ends up at x
    // 10 to 30; had it followed the transform, ink would start at 60.
    page.fill({-50, 0, 100, 100});
    EXPECT_EQ(inkBounds(page.render()), QRect(10, 0, 20, 20));
}

TEST(Clip, ResetClipLetsEverythingThrough)
{
    PlusPage page;
    page.plus().setClipRect(kReplace, {0, 0, 10, 10});
    page.plus().resetClip();
    page.fill({0, 0, 100, 100});
    EXPECT_EQ(inkBounds(page.render()), QRect(0, 0, 100, 100));
}

} // namespace
