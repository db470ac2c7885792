// The geometry of text output: font size rules, alignment, the current position, escapement
// and the two graphics modes under flipping, mirroring and rotating transforms.

#include "playback/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using emf::align::kBaseline;
using emf::align::kBottom;
using emf::align::kCenter;
using emf::align::kLeft;
using emf::align::kRight;
using emf::align::kTop;

emf::FaceMetrics metrics()
{
    emf::FaceMetrics m;
    m.ascent = 1.0;
    m.descent = 0.25;
    m.averageCharWidth = 0.5;
    m.underlinePosition = 0.1;
    m.underlineThickness = 0.05;
    m.strikeoutPosition = 0.3;
    m.strikeoutThickness = 0.05;
    return m;
}

emf::TextFont font(int height, int width = 0, int escapement = 0, int orientation = 0)
{
    return emf::TextFont{height, width, escapement, orientation, metrics()};
}

emf::TextSpace space(const QTransform& toDevice, bool advanced = false)
{
    emf::TextSpace s;
    s.logicalToDevice = toDevice;
    s.advanced = advanced;
    s.devicePixelsPerInch = 96;
    return s;
}

void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

TEST(TextLayout, LogfontHeightRule)
{
    struct Case {
        int height;
        double em;
    };
    // Negative: the em; positive: the cell (ascent + descent = 1.25 em); zero: a 12 point cell.
    for (const Case c : {Case{-100, 100}, Case{100, 80}, Case{0, 16 / 1.25}}) {
        const emf::TextFrame frame(space(QTransform()), font(c.height));
        ASSERT_TRUE(frame.isValid());
        EXPECT_NEAR(frame.glyphToDevice().m22(), c.em, 1e-9) << c.height;
        EXPECT_NEAR(frame.glyphToDevice().m11(), c.em, 1e-9) << c.height;
    }
}

TEST(TextLayout, AlignmentPlacesTheRunAroundTheReferencePoint)
{
    struct Case {
        std::uint32_t align;
        QPointF firstOrigin;
        QPointF next; // the current position after the run
    };
    // em 100: ascent 100, descent 25; two advances of 100 from (1000, 500).
    const Case cases[] = {
        {kLeft | kTop, {1000, 600}, {1200, 500}},     {kLeft | kBaseline, {1000, 500}, {1200, 500}},
        {kLeft | kBottom, {1000, 475}, {1200, 500}},  {kCenter | kTop, {900, 600}, {1000, 500}},
        {kCenter | kBaseline, {900, 500}, {1000, 500}}, {kRight | kBaseline, {800, 500}, {800, 500}},
        {kRight | kBottom, {800, 475}, {800, 500}},
    };
    const emf::TextFrame frame(space(QTransform()), font(-100));
    for (const Case& c : cases) {
        const emf::RunLayout layout =
            emf::layOutRun(frame, space(QTransform()), {QPointF(100, 0), QPointF(100, 0)}, QPointF(1000, 500), c.align, {});
        ASSERT_EQ(layout.origins.size(), 2u);
        expectNear(layout.origins[0], c.firstOrigin, "first origin");
        expectNear(layout.origins[1], c.firstOrigin + QPointF(100, 0), "second origin");
        expectNear(layout.nextPosition, c.next, "current position");
    }
}

TEST(TextLayout, CellUnderlineAndStrikeoutFollowTheRun)
{
    const emf::TextFrame frame(space(QTransform()), font(-100));
    const emf::RunLayout layout = emf::layOutRun(frame, space(QTransform()), {QPointF(200, 0)}, QPointF(0, 500),
                                                 kBaseline, {true, true});
    EXPECT_EQ(layout.cell.boundingRect(), QRectF(0, 400, 200, 125));
    EXPECT_EQ(layout.underline.boundingRect(), QRectF(0, 510, 200, 5));
    EXPECT_EQ(layout.strikeout.boundingRect(), QRectF(0, 470, 200, 5));
}

// GM_COMPATIBLE keeps glyphs upright under a y-up mapping; the escapement turns the other way
// there, so 90 degrees reads down the page. GM_ADVANCED lets the mapping flip the glyphs.
TEST(TextLayout, GraphicsModesUnderFlippingAndRotation)
{
    struct Case {
        const char* name;
        QTransform toDevice;
        bool advanced;
        int escapement;
        QPointF glyphX;    // em space x axis on the device, per em
        QPointF glyphDown; // em space y axis (down) on the device, per em
        QPointF advance;   // a logical advance of (10, 0) on the device
    };
    const QTransform yUp = QTransform::fromScale(2, -2);
    const QTransform mirror = QTransform::fromScale(-1, 1);
    QTransform turned;
    turned.rotate(90);
    const Case cases[] = {
        {"compatible, y down", QTransform(), false, 0, {1, 0}, {0, 1}, {10, 0}},
        {"compatible, y down, 90", QTransform(), false, 900, {0, -1}, {1, 0}, {0, -10}},
        {"compatible, y up", yUp, false, 0, {1, 0}, {0, 1}, {20, 0}},
        {"compatible, y up, 90", yUp, false, 900, {0, 1}, {-1, 0}, {0, 20}},
        {"compatible, mirrored", mirror, false, 0, {1, 0}, {0, 1}, {10, 0}},
        {"advanced, y up", yUp, true, 0, {1, 0}, {0, -1}, {20, 0}},
        {"advanced, mirrored", mirror, true, 0, {-1, 0}, {0, 1}, {-10, 0}},
        {"advanced, turned", turned, true, 0, {0, 1}, {-1, 0}, {0, 10}},
    };
    for (const Case& c : cases) {
        const emf::TextFrame frame(space(c.toDevice, c.advanced), font(-10, 0, c.escapement, c.escapement));
        ASSERT_TRUE(frame.isValid()) << c.name;
        const double em = std::hypot(frame.glyphToDevice().m21(), frame.glyphToDevice().m22());
        expectNear(frame.glyphToDevice().map(QPointF(1, 0)) / em, c.glyphX, c.name);
        expectNear(frame.glyphToDevice().map(QPointF(0, 1)) / em, c.glyphDown, c.name);
        expectNear(frame.advanceToDevice(QPointF(10, 0)), c.advance, c.name);
    }
}

TEST(TextLayout, OrientationTurnsGlyphsApartFromTheBaselineInAdvancedMode)
{
    const emf::TextFrame frame(space(QTransform(), true), font(-10, 0, 0, 900));
    expectNear(frame.glyphToDevice().map(QPointF(1, 0)), QPointF(0, -10), "glyph x");
    expectNear(frame.advanceToDevice(QPointF(10, 0)), QPointF(10, 0), "baseline");
    // GM_COMPATIBLE ignores the orientation.
    const emf::TextFrame compatible(space(QTransform()), font(-10, 0, 0, 900));
    expectNear(compatible.glyphToDevice().map(QPointF(1, 0)), QPointF(10, 0), "compatible glyph x");
}

TEST(TextLayout, WidthScalesAgainstTheAverageCharacterWidth)
{
    // Average width 0.5 em: a width of 25 at an em of 100 halves the glyphs.
    const emf::TextFrame plain(space(QTransform()), font(-100, 25));
    EXPECT_NEAR(plain.glyphToDevice().m11(), 50, 1e-9);
    EXPECT_NEAR(plain.glyphToDevice().m22(), 100, 1e-9);
    // GM_COMPATIBLE: the width is a horizontal length in logical units and the height a
    // vertical one, so under an anisotropic mapping a given width stretches with the advances
    // (a picture stretched onto its page keeps its text inside its dx cells) ...
    const emf::TextFrame wide(space(QTransform::fromScale(2, 1)), font(-100, 25));
    EXPECT_NEAR(wide.glyphToDevice().m11(), 100, 1e-9);
    EXPECT_NEAR(wide.glyphToDevice().m22(), 100, 1e-9);
    expectNear(wide.advanceToDevice(QPointF(10, 0)), QPointF(20, 0), "advance");
    // ... while a font without a width keeps the face's own proportions on the device.
    const emf::TextFrame natural(space(QTransform::fromScale(2, 1)), font(-100, 0));
    EXPECT_NEAR(natural.glyphToDevice().m11(), 100, 1e-9);
    const emf::TextFrame tall(space(QTransform::fromScale(1, 2)), font(-100, 25));
    EXPECT_NEAR(tall.glyphToDevice().m11(), 50, 1e-9);
    EXPECT_NEAR(tall.glyphToDevice().m22(), 200, 1e-9);
    // GM_ADVANCED stretches glyphs with everything else.
    const emf::TextFrame stretched(space(QTransform::fromScale(2, 1), true), font(-100, 25));
    EXPECT_NEAR(stretched.glyphToDevice().m11(), 100, 1e-9);
}

TEST(TextLayout, PdyAdvancesGoTowardsTheGlyphsTop)
{
    const emf::TextFrame frame(space(QTransform()), font(-10));
    expectNear(frame.advanceToDevice(QPointF(10, 5)), QPointF(10, -5), "y down");
    const emf::TextFrame turned(space(QTransform()), font(-10, 0, 900, 900));
    expectNear(turned.advanceToDevice(QPointF(10, 5)), QPointF(-5, -10), "turned");
}

TEST(TextLayout, NaturalAdvancesInLogicalUnits)
{
    // Twice as many device pixels as logical units: an em of 100 logical is 200 pixels, and
    // half an em advances 50 logical units.
    const emf::TextFrame frame(space(QTransform::fromScale(2, 2)), font(-100));
    EXPECT_NEAR(frame.logicalAdvance(0.5), 50, 1e-9);
    const emf::TextFrame advanced(space(QTransform::fromScale(2, 2), true), font(-100));
    EXPECT_NEAR(advanced.logicalAdvance(0.5), 50, 1e-9);
}

TEST(TextLayout, UprightRunsSnapToWholePixels)
{
    emf::TextSpace snapped = space(QTransform::fromScale(0.3, 0.3));
    snapped.snapToPixels = true;
    const emf::TextFrame frame(snapped, font(-40));
    const emf::RunLayout layout =
        emf::layOutRun(frame, snapped, {QPointF(7, 0), QPointF(7, 0)}, QPointF(101, 203), kTop, {});
    for (QPointF origin : layout.origins) {
        EXPECT_EQ(origin.x(), std::round(origin.x()));
        EXPECT_EQ(origin.y(), std::round(origin.y()));
    }
    // round(30.3) + round(12): the reference point and the ascent each on whole pixels.
    EXPECT_EQ(layout.origins[0], QPointF(30, 73));
}

TEST(TextLayout, AnEmJustShortOfAWholePixelIsRealizedAPixelSmaller)
{
    // 12 pt through a picture frame's mapping lands at 11.99 pixels: realized at 11, like the
    // reference; ems further from a whole pixel take the nearest.
    struct Case {
        double em;
        double realized;
    };
    for (const Case c : {Case{11.99, 11}, Case{11.91, 11}, Case{11.89, 12}, Case{11.5, 12}, Case{11.3, 11},
                         Case{12.0, 12}, Case{0.95, 1}}) {
        emf::TextSpace snapped = space(QTransform::fromScale(c.em / 100, c.em / 100));
        snapped.snapToPixels = true;
        const emf::TextFrame frame(snapped, font(-100));
        ASSERT_TRUE(frame.isValid());
        EXPECT_NEAR(frame.glyphToDevice().m22(), c.realized, 1e-9) << c.em;
        EXPECT_NEAR(frame.glyphToDevice().m11(), c.realized, 1e-9) << c.em;
    }
}

TEST(TextLayout, DegenerateMappingsLayNothingOut)
{
    const emf::TextFrame frame(space(QTransform::fromScale(0, 1)), font(-10));
    EXPECT_FALSE(frame.isValid());
    const emf::RunLayout layout = emf::layOutRun(frame, space(QTransform::fromScale(0, 1)), {QPointF(1, 0)},
                                                 QPointF(5, 5), kLeft, {});
    EXPECT_TRUE(layout.origins.empty());
}

} // namespace
