// Pens: widths in world units and in units of their own, dashes, caps (custom ones too),
// joins, alignment and compound lines.

#include "PlusPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace plustest;
using emfwriter::PlusPenStyle;

namespace {

// The object slot the tests' pens share. Each test stores its pen here and names the slot in the
// draw call, so the pen has to be written before the drawing that uses it.
constexpr int kPen = 1;

// The rows a horizontal line through y = 50 covers at x = 50.
std::vector<int> inkRows(const QImage& image, int x = 50)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (ink(image, x, y))
            rows.push_back(y);
    return rows;
}

struct WidthCase {
    const char* name;
    // Stores the pen in slot kPen and sets any transform. It runs before the line is drawn,
    // because these records act on the drawing that follows them.
    std::function<void(PlusPage&)> setUp;
    int rows;

    friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }
};

class PenWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(PenWidth, CoversItsWidthInOutputPixels)
{
    PlusPage page;
    GetParam().setUp(page);
    // The line is centred on y = 50, the edge between rows 49 and 50, so a pen six pixels wide
    // covers y 47 to 53: rows 47 to 52.
    page.plus().drawLines(kPen, {{10, 50}, {90, 50}});
    EXPECT_EQ(int(inkRows(page.render()).size()), GetParam().rows);
}

// The last two cases hold the lower limit: widths of 0 and 0.2 still cover one full row.
INSTANTIATE_TEST_SUITE_P(
    Widths, PenWidth,
    testing::Values(WidthCase{"worldUnits", [](PlusPage& p) { p.pen(kPen, 6); }, 6},
                    WidthCase{"scaledByTheWorldTransform",
                              [](PlusPage& p) {
                                  p.pen(kPen, 3);
                                  // The offset keeps the line in view: y = 50 maps to 2 * 50 - 50
                                  // = 50, where scaling alone would put it at 100, below the last
                                  // row.
                                  p.plus().setWorldTransform({2, 0, 0, 2, -50, -50});
                              },
                              6},
                    WidthCase{"scaledByThePageScale",
                              [](PlusPage& p) {
                                  p.pen(kPen, 4);
                                  p.plus().setPageTransform(kUnitPixel, 0.5f);
                                  // The two scales cancel, 2 * 0.5 = 1, so the pen stays 4 pixels
                                  // wide and the line stays at y = 50.
                                  p.plus().setWorldTransform({2, 0, 0, 2, 0, 0});
                              },
                              4},
                    WidthCase{"inAUnitOfItsOwn",
                              [](PlusPage& p) {
                                  PlusPenStyle tenthOfAnInch;
                                  tenthOfAnInch.unit = kUnitInch;
                                  // 0.1 inch at the page's 100 dpi is 10 pixels.
                                  p.pen(kPen, 0.1f, kOpaqueBlack, tenthOfAnInch);
                              },
                              10},
                    WidthCase{"hairline", [](PlusPage& p) { p.pen(kPen, 0); }, 1},
                    WidthCase{"thinnerThanAPixel", [](PlusPage& p) { p.pen(kPen, 0.2f); }, 1}),
    [](const testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

TEST(PenStyle, DashesInUnitsOfThePenWidthFromTheDashOffset)
{
    const auto dashes = [](std::optional<float> offset) {
        PlusPage page;
        PlusPenStyle style;
        style.lineStyle = 1; // dash: 3 on, 1 off
        style.dashOffset = offset;
        page.pen(kPen, 4, kOpaqueBlack, style);
        page.plus().drawLines(kPen, {{0, 50}, {100, 50}});
        const QImage image = page.render();
        std::vector<bool> row;
        for (int x = 0; x < 32; ++x)
            row.push_back(ink(image, x, 50));
        return row;
    };
    const std::vector<bool> plain = dashes(std::nullopt);
    // With a pen 4 wide, a dash is 12 pixels and a gap 4: ink from x 0 to 12, a gap to 16, then
    // ink again. The loops stay clear of the pixels beside each edge.
    for (int x = 1; x < 11; ++x)
        EXPECT_TRUE(plain[std::size_t(x)]) << x;
    for (int x = 13; x < 15; ++x)
        EXPECT_FALSE(plain[std::size_t(x)]) << x;
    EXPECT_TRUE(plain[17]);
    const std::vector<bool> shifted = dashes(1.0f); // one pen width on: the gap comes 4 pixels sooner
    // The pattern now starts 4 pixels in, so the gap runs from x 8 to 12 and the next dash begins
    // at 12.
    EXPECT_FALSE(shifted[9]);
    EXPECT_TRUE(shifted[13]);
}

TEST(PenStyle, ADashPatternWithoutALineStyleDashes)
{
    PlusPage page;
    PlusPenStyle style;
    style.dashPattern = {2, 2};
    page.pen(kPen, 2, kOpaqueBlack, style);
    page.plus().drawLines(kPen, {{0, 50}, {100, 50}});
    const QImage image = page.render();
    // The pattern counts in pen widths: 2 * 2 = 4 pixels on, then 4 off, so x = 2 is in the first
    // dash and x = 6 in the first gap.
    EXPECT_TRUE(ink(image, 2, 50));
    EXPECT_FALSE(ink(image, 6, 50));
}

// Caps on a horizontal line from x = 30 to 70, ten units wide (y 45 to 55).
struct CapCase {
    const char* name;
    PlusPenStyle style;
    std::vector<QPoint> inked;
    std::vector<QPoint> blank;

    friend void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }
};

class PenCap : public testing::TestWithParam<CapCase> {};

TEST_P(PenCap, ShapesTheLinesEnds)
{
    PlusPage page;
    page.pen(kPen, 10, kOpaqueBlack, GetParam().style);
    page.plus().drawLines(kPen, {{30, 50}, {70, 50}});
    const QImage image = page.render();
    for (const QPoint& p : GetParam().inked)
        EXPECT_TRUE(ink(image, p.x(), p.y())) << "no ink at " << p.x() << "," << p.y();
    for (const QPoint& p : GetParam().blank)
        EXPECT_FALSE(ink(image, p.x(), p.y())) << "ink at " << p.x() << "," << p.y();
}

PlusPenStyle caps(int cap)
{
    PlusPenStyle s;
    s.startCap = cap;
    s.endCap = cap;
    return s;
}

PlusPenStyle arrowCap()
{
    PlusPenStyle s;
    // The custom shape goes with this cap value; the start cap keeps its default.
    s.endCap = 0xFF;
    s.customEndCap = PlusWriter::arrowCap(3, 3, true);
    return s;
}

// The samples bracket each outline. Half the pen width is 5, so a square cap on the end at x = 70
// reaches 75: ink at 74, none at 76. The round cap reaches as far along the axis but leaves its
// corner (74, 54) blank.
INSTANTIATE_TEST_SUITE_P(
    Caps, PenCap,
    testing::Values(CapCase{"flat", caps(0), {{69, 50}, {31, 50}}, {{72, 50}, {27, 50}}},
                    CapCase{"square", caps(1), {{74, 54}, {26, 46}}, {{76, 50}}},
                    CapCase{"round", caps(2), {{74, 50}, {26, 50}}, {{74, 54}, {76, 50}}},
                    CapCase{"triangle", caps(3), {{73, 50}}, {{73, 54}, {76, 50}}},
                    // Anchors sit on the ends, wider than the line.
                    CapCase{"roundAnchor", caps(0x12), {{68, 58}, {78, 50}, {32, 42}}, {{82, 50}}},
                    CapCase{"squareAnchor", caps(0x11), {{78, 58}, {22, 42}}, {{82, 50}}},
                    // An arrow head three widths wide and long, its tip on the end; the start
                    // keeps its flat cap.
                    CapCase{"customArrow", arrowCap(), {{45, 60}, {45, 40}, {69, 50}}, {{72, 50}, {30, 58}, {27, 50}}}),
    [](const testing::TestParamInfo<CapCase>& info) { return info.param.name; });

TEST(PenCap, APathCapTakesItsShapeFromTheCapsPath)
{
    PlusPage page;
    PlusPenStyle style;
    style.endCap = 0xFF;
    // A bar across the line's end, a pen width beyond it.
    style.customEndCap = PlusWriter::pathCap(PlusWriter::path({{-2, 1}, {2, 1}, {2, 2}, {-2, 2}}, {0, 1, 1, 0x81}),
                                             std::nullopt);
    page.pen(kPen, 4, kOpaqueBlack, style);
    page.plus().drawLines(kPen, {{30, 50}, {70, 50}});
    const QImage image = page.render();
    // Cap coordinates are in pen widths, with y pointing out of the line. At width 4 the bar
    // covers x 74 to 78 and y 42 to 58, while (72, 44) falls between the line's end and the bar.
    EXPECT_TRUE(ink(image, 75, 44));
    EXPECT_TRUE(ink(image, 75, 56));
    EXPECT_FALSE(ink(image, 72, 44));
}

TEST(PenJoin, MiterFillsTheCornerBevelCutsIt)
{
    const auto corner = [](int join) {
        PlusPage page;
        PlusPenStyle style;
        style.join = join;
        page.pen(kPen, 10, kOpaqueBlack, style);
        page.plus().drawLines(kPen, {{20, 80}, {20, 20}, {80, 20}});
        // The outer edges meet at (15, 15). A bevel cuts from (15, 20) to (20, 15), which leaves
        // this pixel outside; a miter covers it.
        return ink(page.render(), 16, 16);
    };
    EXPECT_TRUE(corner(0));
    EXPECT_FALSE(corner(1));
}

TEST(PenAlignment, AnInsetPenDrawsInsideTheFigure)
{
    PlusPage page;
    PlusPenStyle style;
    style.alignment = 1;
    page.pen(kPen, 6, kOpaqueBlack, style);
    page.plus().drawRects(kPen, {{20, 20, 60, 60}});
    const QImage image = page.render();
    // The inset stroke covers x 20 to 26. A centred one would cover 17 to 23, inking x = 18 and
    // missing x = 25.
    EXPECT_TRUE(ink(image, 22, 50));
    EXPECT_TRUE(ink(image, 25, 50));
    EXPECT_FALSE(ink(image, 18, 50));
    EXPECT_FALSE(ink(image, 27, 50));
}

TEST(CompoundLine, DrawsItsBandsWithGapsBetween)
{
    PlusPage page;
    PlusPenStyle style;
    style.compoundLine = {0, 0.25f, 0.75f, 1};
    page.pen(kPen, 20, kOpaqueBlack, style);
    page.plus().drawLines(kPen, {{10, 50}, {90, 50}});
    const QImage image = page.render();
    // The entries are fractions of the width, taken across the line from y 40 to 60: bands at 40
    // to 45 and 55 to 60, with a gap between.
    EXPECT_TRUE(ink(image, 50, 42));
    EXPECT_FALSE(ink(image, 50, 50));
    EXPECT_TRUE(ink(image, 50, 57));
    EXPECT_FALSE(ink(image, 50, 62));
}

} // namespace
