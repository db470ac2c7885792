// Text: DrawString in its layout rectangle (alignment, wrapping, clipping, the string
// format's flags) and DrawDriverString at its glyph positions.

#include "PlusPage.h"

#include <gtest/gtest.h>

using namespace plustest;

namespace {

constexpr int kFont = 1, kFormat = 2;
constexpr std::uint32_t kNoWrap = 0x1000, kNoClip = 0x4000, kLineLimit = 0x2000;
constexpr int kNear = 0, kCenter = 1, kFar = 2;

// A page with a 10-pixel Liberation Sans (through Arial) font.
PlusPage textPage(int width = 200, int height = 100, float emSize = 10)
{
    PlusPage page(width, height);
    page.plus().object(emfwriter::plusobject::kFont, kFont, PlusWriter::font(emSize, kUnitPixel, 0, "Arial"));
    return page;
}

void format(PlusPage& page, std::uint32_t flags, int alignment = kNear, int lineAlign = kNear)
{
    page.plus().object(emfwriter::plusobject::kStringFormat, kFormat, PlusWriter::stringFormat(flags, alignment, lineAlign));
}

void drawString(PlusPage& page, PlusRect layout, const QString& text, int formatId = kFormat)
{
    page.plus().drawString(kFont, PlusBrush::color(kOpaqueBlack), layout, text, formatId);
}

TEST(DrawString, WritesInsideItsLayoutRectangleAfterTheDefaultMargin)
{
    PlusPage page = textPage();
    drawString(page, {20, 20, 160, 60}, "Hello", -1);
    const QRect ink = inkBounds(page.render());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 21);  // a sixth of an em in
    EXPECT_LE(ink.left(), 24);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LE(ink.bottom(), 31); // one line of a 10-pixel font
}

TEST(DrawString, WrapsAtTheRectanglesWidthUnlessToldNotTo)
{
    const auto lines = [](std::uint32_t flags) {
        PlusPage page = textPage();
        format(page, flags | kNoClip);
        drawString(page, {10, 10, 60, 80}, "wrapped words wrapped words");
        return inkBounds(page.render());
    };
    const QRect wrapped = lines(0);
    EXPECT_LE(wrapped.right(), 70);
    EXPECT_GT(wrapped.height(), 25) << "three lines or more";
    const QRect oneLine = lines(kNoWrap);
    EXPECT_GT(oneLine.right(), 100);
    EXPECT_LT(oneLine.height(), 14);
}

TEST(DrawString, ClipsToTheRectangleUnlessNoClip)
{
    const auto drawn = [](std::uint32_t flags) {
        PlusPage page = textPage();
        format(page, flags | kNoWrap);
        drawString(page, {10, 10, 30, 40}, "a long line of text");
        return inkBounds(page.render());
    };
    EXPECT_LE(drawn(0).right(), 40);
    EXPECT_GT(drawn(kNoClip).right(), 60);
}

TEST(DrawString, AlignsAlongAndAcrossTheLines)
{
    const auto placed = [](int alignment, int lineAlign) {
        PlusPage page = textPage();
        format(page, 0, alignment, lineAlign);
        drawString(page, {0, 0, 200, 100}, "Mid");
        return inkBounds(page.render());
    };
    const QRect nearNear = placed(kNear, kNear), centre = placed(kCenter, kCenter), farFar = placed(kFar, kFar);
    EXPECT_LT(nearNear.left(), 10);
    EXPECT_NEAR(centre.center().x(), 100, 3);
    EXPECT_NEAR(centre.center().y(), 50, 4);
    EXPECT_GT(farFar.right(), 190);
    EXPECT_GT(farFar.bottom(), 90);
}

TEST(DrawString, ShowsOnlyTheLinesThatFitWithLineLimit)
{
    const auto height = [](std::uint32_t flags) {
        PlusPage page = textPage();
        format(page, flags | kNoClip);
        drawString(page, {10, 10, 40, 18}, "one two three four");
        return inkBounds(page.render()).height();
    };
    EXPECT_LT(height(kLineLimit), 14);
    EXPECT_GT(height(0), 25);
}

TEST(DrawString, SizesTheFontInItsUnit)
{
    const auto height = [](float size, int unit) {
        PlusPage page(200, 100);
        page.plus().object(emfwriter::plusobject::kFont, kFont, PlusWriter::font(size, unit, 0, "Arial"));
        drawString(page, {0, 0, 200, 100}, "HHH", -1);
        return inkBounds(page.render()).height();
    };
    // 36 points at 100 dpi are 50 pixels; a capital is about 0.72 em.
    EXPECT_NEAR(height(36, kUnitPoint), 36, 3);
    EXPECT_NEAR(height(50, kUnitPixel), 36, 3);
}

TEST(DrawDriverString, PutsEachGlyphAtItsPosition)
{
    PlusPage page = textPage(200, 100, 20);
    // Characters (the cmap lookup option), baselines at y = 50.
    page.plus().drawDriverString(kFont, PlusBrush::color(kOpaqueBlack), {'I', 'I'}, {{20, 50}, {150, 50}});
    const QImage image = page.render();
    const QRect ink = inkBounds(image);
    EXPECT_NEAR(ink.left(), 21, 2);
    EXPECT_NEAR(ink.right(), 153, 3);
    EXPECT_NEAR(ink.bottom(), 49, 1);
    EXPECT_FALSE(plustest::ink(image, 80, 45)) << "nothing between the two";
}

TEST(DrawDriverString, LaysTheRestOutFromTheFirstPositionWithRealizedAdvance)
{
    PlusPage page = textPage(200, 100, 20);
    page.plus().drawDriverString(kFont, PlusBrush::color(kOpaqueBlack), {'H', 'H', 'H'}, {{20, 50}, {0, 0}, {0, 0}},
                                 0x1 | 0x4);
    const QRect ink = inkBounds(page.render());
    EXPECT_NEAR(ink.left(), 21, 2);
    EXPECT_GT(ink.right(), 55) << "three capitals side by side";
    EXPECT_LT(ink.right(), 70);
}

} // namespace
