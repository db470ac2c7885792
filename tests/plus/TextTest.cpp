// Text: DrawString in its layout rectangle (alignment, wrapping, clipping, trimming, tab stops,
// hotkey prefixes, the string format's direction flags and mixed-direction lines) and
// DrawDriverString at its glyph positions.

#include "PlusPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using namespace plustest;

namespace {

// Fonts and string formats share the EMF+ object table, so each needs its own slot.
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

// Fills the slot that drawString names by default, so it must be called before the string is
// drawn.
void format(PlusPage& page, std::uint32_t flags, int alignment = kNear, int lineAlign = kNear)
{
    page.plus().object(emfwriter::plusobject::kStringFormat, kFormat, PlusWriter::stringFormat(flags, alignment, lineAlign));
}

void format(PlusPage& page, const emfwriter::PlusStringFormat& f)
{
    page.plus().object(emfwriter::plusobject::kStringFormat, kFormat, PlusWriter::stringFormat(f));
}

// Passing -1 as the format id draws without a string format.
void drawString(PlusPage& page, PlusRect layout, const QString& text, int formatId = kFormat)
{
    page.plus().drawString(kFont, PlusBrush::color(kOpaqueBlack), layout, text, formatId);
}

// The ink of a string drawn with a format on a 20-pixel font, from (10, 10).
QImage drawnWith(const emfwriter::PlusStringFormat& f, const QString& text, PlusRect layout = {10, 10, 180, 80})
{
    // The larger font makes widths and gaps big enough to measure; one line is about 23 pixels
    // high.
    PlusPage page = textPage(200, 100, 20);
    format(page, f);
    drawString(page, layout, text);
    return page.render();
}

QRect inkBoundsIn(const QImage& image, const QRect& area)
{
    // The copy's coordinates start at zero, so the bounds are moved back to the page's. An empty
    // result stays empty when moved.
    return inkBounds(image.copy(area)).translated(area.topLeft());
}

// The runs of columns with ink, from left to right.
std::vector<std::pair<int, int>> inkColumns(const QImage& image)
{
    // Both ends of a run are inclusive, so its width is second - first + 1. Glyphs with no blank
    // column between them count as one run.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height() && !any; ++y)
            any = ink(image, x, y);
        // A column extends the last run only if it directly follows it: ink in columns 3, 4 and 7
        // gives (3,4) and (7,7). The test for empty comes first because back() needs an element.
        if (any && (runs.empty() || runs.back().second != x - 1))
            runs.push_back({x, x});
        else if (any)
            runs.back().second = x;
    }
    return runs;
}

TEST(DrawString, WritesInsideItsLayoutRectangleAfterTheDefaultMargin)
{
    PlusPage page = textPage();
    drawString(page, {20, 20, 160, 60}, "Hello", -1);
    const QRect ink = inkBounds(page.render());
    ASSERT_FALSE(ink.isEmpty());
    // The margin is 10 / 6, about 1.7 pixels, so ink starts after 21.
    EXPECT_GE(ink.left(), 21);  // a sixth of an em in
    EXPECT_LE(ink.left(), 24);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LE(ink.bottom(), 31); // one line of a 10-pixel font
}

TEST(DrawString, WrapsAtTheRectanglesWidthUnlessToldNotTo)
{
    const auto lines = [](std::uint32_t flags) {
        PlusPage page = textPage();
        // NoClip keeps overflowing text visible; otherwise clipping at 70 would hide whether the
        // line had wrapped.
        format(page, flags | kNoClip);
        drawString(page, {10, 10, 60, 80}, "wrapped words wrapped words");
        return inkBounds(page.render());
    };
    const QRect wrapped = lines(0);
    EXPECT_LE(wrapped.right(), 70);
    // Lines are about 11.5 pixels apart, so two of them stay below this height.
    EXPECT_GT(wrapped.height(), 25) << "three lines or more";
    const QRect oneLine = lines(kNoWrap);
    EXPECT_GT(oneLine.right(), 100);
    EXPECT_LT(oneLine.height(), 14);
}

TEST(DrawString, ClipsToTheRectangleUnlessNoClip)
{
    const auto drawn = [](std::uint32_t flags) {
        PlusPage page = textPage();
        // Without wrapping the text is one line that must run past the rectangle's right edge at
        // 10 + 30 = 40, which leaves only the clip to hold it back.
        format(page, flags | kNoWrap);
        drawString(page, {10, 10, 30, 40}, "a long line of text");
        return inkBounds(page.render());
    };
    EXPECT_LE(drawn(0).right(), 40);
    EXPECT_GT(drawn(kNoClip).right(), 60);
}

TEST(DrawString, DrawsTheLinesOnThePageOfAStringThatRunsFarPastIt)
{
    // Two hundred lines from far above (or, vertical, far left of) the page to far past it:
    // those on the page show, up to its edges.
    QString text;
    // At about 11.5 pixels a line this makes some 2300 pixels, the size of the layout rectangles
    // below; starting at -1000 it ends near 1300.
    for (int i = 0; i < 200; ++i)
        text += "Wa\n";
    const auto inked = [&](std::uint32_t flags, PlusRect layout) {
        PlusPage page = textPage(200, 100);
        format(page, flags | kNoClip);
        drawString(page, layout, text);
        return inkBounds(page.render());
    };
    const QRect across = inked(0, {10, -1000, 60, 2300});
    EXPECT_LE(across.top(), 3);
    EXPECT_GE(across.bottom(), 96);
    // Vertical lines stack along x, so the rectangle's long side and its far start move to that
    // axis.
    const QRect down = inked(0x2 /* vertical */, {-1000, 10, 2300, 60});
    EXPECT_LE(down.left(), 3);
    EXPECT_GE(down.right(), 196);
}

TEST(DrawString, ABandOfThePageDrawsTheRowsTheWholePageDraws)
{
    // Large lines whose glyphs reach over the band's edge from either side, and glyphs put
    // one by one: a band leaves out only the text that cannot reach its rows.
    const auto rendered = [](const QRect& clip) {
        // The page is built afresh for each clip from the same records, so only the clip can make
        // a difference.
        PlusPage page = textPage(200, 120, 30);
        format(page, kNoClip);
        drawString(page, {5, -12, 190, 150}, "Wgjy\nQ|pq\nWgjy\nQ|pq");
        page.plus().drawDriverString(kFont, PlusBrush::color(kOpaqueBlack), {'g', 'W', 'j'}, {{20, 35}, {90, 62}, {150, 90}});
        return page.render(emf::Picture::Plus, QImage::Format_RGB32, Qt::white, clip);
    };
    const QImage whole = rendered({});
    // Lines are 30 * 2355 / 2048, about 34.5 pixels, apart from -12 on. The edges at 30 and 47
    // therefore cut the second line, and those at 61 and 83 the third.
    for (const int edge : {30, 47, 61, 83}) {
        // Both bands are read with the whole page's row numbers, so a band's image must keep its
        // rows at their place on the page.
        const QImage above = rendered(QRect(0, 0, 200, edge));
        const QImage below = rendered(QRect(0, edge, 200, 120 - edge));
        // Rows are compared byte for byte, 200 pixels of 4 bytes, without any tolerance for
        // antialiasing. The first differing row ends the test.
        for (int y = 0; y < whole.height(); ++y)
            ASSERT_EQ(std::memcmp(whole.constScanLine(y), (y < edge ? above : below).constScanLine(y), 200 * 4), 0)
                << "row " << y << ", band edge " << edge;
    }
}

TEST(DrawString, AlignsAlongAndAcrossTheLines)
{
    const auto placed = [](int alignment, int lineAlign) {
        PlusPage page = textPage();
        format(page, 0, alignment, lineAlign);
        // The layout covers the whole page, so centred text must have its middle near (100,50) and
        // far text must end near the right and bottom edges.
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
        // The width of 40 forces several lines, while the height of 18 holds one line of 11.5
        // pixels but not two. NoClip leaves the lines below the rectangle visible when there is no
        // line limit.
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
        // Sets its own font instead of using textPage, which takes its size in pixels only.
        page.plus().object(emfwriter::plusobject::kFont, kFont, PlusWriter::font(size, unit, 0, "Arial"));
        drawString(page, {0, 0, 200, 100}, "HHH", -1);
        return inkBounds(page.render()).height();
    };
    // 36 points at 100 dpi are 50 pixels; a capital is about 0.72 em.
    EXPECT_NEAR(height(36, kUnitPoint), 36, 3);
    // Both calls must give the same height. If the unit were ignored, the first would come out
    // near 36 * 0.72 = 26.
    EXPECT_NEAR(height(50, kUnitPixel), 36, 3);
}

TEST(DrawString, SpacesLinesByTheFontsLineSpacing)
{
    // Liberation Sans, as Arial, has GDI+'s line spacing of 2355 / 2048 em.
    PlusPage page = textPage(200, 300, 100);
    drawString(page, {0, 0, 200, 300}, "H\nH", -1);
    const QImage image = page.render();
    // Row 110 lies between the two capitals. As both lines hold the same letter, the distance
    // between their tops is the line spacing, 100 * 2355 / 2048 = 115.
    const QRect first = inkBoundsIn(image, QRect(0, 0, 200, 110));
    const QRect second = inkBoundsIn(image, QRect(0, 110, 200, 190));
    EXPECT_NEAR(second.top() - first.top(), 115, 1);
}

TEST(DrawString, HotkeyPrefixesAreDrawnHiddenOrUnderlined)
{
    emfwriter::PlusStringFormat none, show, hide;
    show.hotkeyPrefix = 1;
    hide.hotkeyPrefix = 2;
    // The same letters without a prefix serve as the measure for the checks that follow.
    const QRect plain = inkBounds(drawnWith(hide, "Hmm"));
    EXPECT_EQ(inkBounds(drawnWith(hide, "&Hmm")), plain) << "the prefix is left out";
    EXPECT_GT(inkBounds(drawnWith(none, "&Hmm")).width(), plain.width() + 5) << "without a mode it is a character";
    EXPECT_EQ(inkBounds(drawnWith(hide, "&&")).width(), inkBounds(drawnWith(none, "&")).width()) << "&& is one &";

    const QImage underlined = drawnWith(show, "&Hmm");
    const QRect h = inkBounds(drawnWith(hide, "H"));
    // None of these letters goes below the baseline, so ink in the rows under the plain text can
    // only be the underline.
    const QRect below(0, plain.bottom() + 1, 200, 10);
    const QRect mark = inkBoundsIn(underlined, below);
    ASSERT_FALSE(mark.isEmpty()) << "the H is underlined";
    EXPECT_NEAR(mark.left(), h.left(), 2);
    EXPECT_NEAR(mark.right(), h.right(), 3);
    // The underline must stop well before the end of the word, which shows that the letters after
    // the H have none.
    EXPECT_LT(mark.right(), plain.right() - 3) << "and nothing else";
}

TEST(DrawString, TabsAdvanceToTheFormatsTabStops)
{
    // Stops (in world units) 60 and then every 30 from the text's start at 10.
    emfwriter::PlusStringFormat stops;
    // These are distances, not positions: 10 + 60 = 70, then 70 + 30 = 100, and the last distance
    // repeats to give 130.
    stops.tabStops = {60, 30};
    const auto runs = inkColumns(drawnWith(stops, "i\ti\ti\ti"));
    // Each "i" is one run, since its dot and stem share columns. The exact count also guards the
    // indexing below.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_NEAR(runs[1].first, 70, 3);
    EXPECT_NEAR(runs[2].first, 100, 3);
    EXPECT_NEAR(runs[3].first, 130, 3);
    stops.firstTabOffset = 20;
    // The first offset is added before the first distance: 10 + 20 + 60 = 90.
    EXPECT_NEAR(inkColumns(drawnWith(stops, "i\ti"))[1].first, 90, 3) << "the stops start after the first offset";
}

TEST(DrawString, TrimsWhatDoesNotFitAsTheFormatSays)
{
    // One line only: the rest of the paragraph is cut where the trimming says.
    const auto trimmed = [](int trimming, std::uint32_t flags, const QString& text) {
        emfwriter::PlusStringFormat f;
        f.flags = flags;
        f.trimming = trimming;
        // The rectangle is 30 pixels high, room for one line of about 23 but not for two, and its
        // right edge is at 110.
        return inkBounds(drawnWith(f, text, {10, 10, 100, 30}));
    };
    constexpr std::uint32_t kOneLine = kLineLimit;
    const QString words = "aaaa bbbbbbbbbbbb";
    // The first word is four letters of about 11 pixels from 10, so it ends near 54; ink beyond 60
    // would belong to the second word.
    EXPECT_LT(trimmed(2 /* word */, kOneLine, words).right(), 60) << "after the first word";
    EXPECT_GT(trimmed(1 /* character */, kOneLine, words).right(), 80) << "into the second word";

    // A line that does not wrap runs past the rectangle (NoClip shows it) unless trimmed.
    const QString wide = "WWWWWWWWWWWW";
    EXPECT_GT(trimmed(0, kNoWrap | kNoClip, wide).right(), 150);
    // With NoClip set, only trimming can keep the ink inside the right edge at 110.
    EXPECT_LE(trimmed(1, kNoWrap | kNoClip, wide).right(), 110);
    // The ellipsis ends the line: three dots on the baseline.
    emfwriter::PlusStringFormat ellipsis;
    ellipsis.flags = kNoWrap | kNoClip;
    ellipsis.trimming = 3;
    const QImage withEllipsis = drawnWith(ellipsis, wide, {10, 10, 100, 30});
    const QRect all = inkBounds(withEllipsis);
    EXPECT_LE(all.right(), 110);
    // The dots are separated by blank columns, so the last run is the last dot alone.
    const auto runs = inkColumns(withEllipsis);
    ASSERT_GE(runs.size(), 3u);
    // The column range is inclusive, hence the + 1; the full page height is kept so that a taller
    // glyph would be noticed.
    const QRect lastDot = inkBoundsIn(withEllipsis, QRect(runs.back().first, 0, runs.back().second - runs.back().first + 1, 100));
    EXPECT_LT(lastDot.height(), 5) << "a dot, not a W";
    EXPECT_NEAR(lastDot.bottom(), all.bottom(), 1);
}

TEST(DrawString, RightToLeftLinesStartOnTheRightAndPutTheirRunsInOrder)
{
    emfwriter::PlusStringFormat leftToRight, rightToLeft;
    rightToLeft.flags = 0x1;
    // An aleph and three narrow letters: the aleph is the widest run of ink.
    const QString text = QString::fromUtf8("\u05D0 iii");
    // Needs an image with ink, as the result of max_element is dereferenced. Of equally wide runs
    // it returns the leftmost.
    const auto widest = [](const QImage& image) {
        const auto runs = inkColumns(image);
        return *std::max_element(runs.begin(), runs.end(), [](auto a, auto b) { return a.second - a.first < b.second - b.first; });
    };
    const QImage ltr = drawnWith(leftToRight, text);
    const QImage rtl = drawnWith(rightToLeft, text);
    EXPECT_LT(inkBounds(ltr).left(), 15);
    EXPECT_EQ(widest(ltr).first, inkBounds(ltr).left()) << "the aleph first, on the left";
    // The default rectangle reaches from 10 to 190, so right-aligned text ends close to 190.
    EXPECT_GT(inkBounds(rtl).right(), 185) << "aligned to the right";
    EXPECT_EQ(widest(rtl).second, inkBounds(rtl).right()) << "the aleph first, on the right";
    emfwriter::PlusStringFormat indented = rightToLeft;
    // One em is 20 pixels here, which moves the right end from 190 to 170.
    indented.leadingMargin = 1;
    EXPECT_NEAR(inkBounds(drawnWith(indented, text)).right(), 170, 3) << "the leading margin of an em is on the right";
}

TEST(DrawString, VerticalLinesRunDownFromTheLeftOrFromTheRight)
{
    const auto drawn = [](std::uint32_t flags) {
        emfwriter::PlusStringFormat f;
        f.flags = flags;
        PlusPage page = textPage(100, 200, 20);
        format(page, f);
        // The rectangle spans columns 10 to 90, and a single vertical line fills only a small part
        // of that, so the side it lies on shows where the lines begin.
        drawString(page, {10, 10, 80, 180}, "HHHH");
        return inkBounds(page.render());
    };
    const QRect down = drawn(0x2);
    // Four capitals in a row are about 58 pixels long and 14 across, so a line left horizontal
    // would fail clearly.
    EXPECT_GT(down.height(), 2 * down.width()) << "one line down the page";
    EXPECT_LT(down.top(), 14);
    EXPECT_LT(down.left(), 35) << "the first line on the left";
    const QRect downRightToLeft = drawn(0x2 | 0x1);
    EXPECT_GT(downRightToLeft.height(), 2 * downRightToLeft.width());
    EXPECT_GT(downRightToLeft.right(), 65) << "the first line on the right";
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
    // The baseline is the lower edge of the letters, so the last row with ink is the one above 50.
    EXPECT_NEAR(ink.bottom(), 49, 1);
    // The qualifier is needed because the local rectangle named ink hides the function.
    EXPECT_FALSE(plustest::ink(image, 80, 45)) << "nothing between the two";
}

TEST(DrawDriverString, LaysTheRestOutFromTheFirstPositionWithRealizedAdvance)
{
    PlusPage page = textPage(200, 100, 20);
    // The second and third positions are deliberately useless: if they were read, those glyphs
    // would land at the page's corner and move the left bound away from 21.
    page.plus().drawDriverString(kFont, PlusBrush::color(kOpaqueBlack), {'H', 'H', 'H'}, {{20, 50}, {0, 0}, {0, 0}},
                                 0x1 | 0x4);
    const QRect ink = inkBounds(page.render());
    EXPECT_NEAR(ink.left(), 21, 2);
    // A capital H advances about 0.72 em, or 14.4 pixels, so three of them end near 20 + 43 = 63.
    EXPECT_GT(ink.right(), 55) << "three capitals side by side";
    EXPECT_LT(ink.right(), 70);
}

} // namespace
