// Clipping: the rectangle records, every ExtSelectClipRgn mode, OffsetClipRgn, the meta
// region, and the clip saved with the context.

#include "PageFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <vector>

using namespace playbacktest;

namespace {

// Two overlapping areas: A = (10, 10)-(59, 59) and B = (40, 40)-(89, 89), and a pixel in each
// part of the page they divide.
const QRect kA(QPoint(10, 10), QPoint(59, 59));
const QRect kB(QPoint(40, 40), QPoint(89, 89));
constexpr Point kOnlyA{20, 20}, kBoth{50, 50}, kOnlyB{80, 80}, kNeither{80, 20};

struct ModeCase {
    const char* name;
    int mode;
    bool onlyA, both, onlyB, neither;

    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class RegionMode : public testing::TestWithParam<ModeCase> {};

// The clip is A (IntersectClipRect); ExtSelectClipRgn combines B with it; then the page is
// filled.
TEST_P(RegionMode, CombinesWithTheClip)
{
    Page page;
    page.w().intersectClipRect(10, 10, 60, 60);
    page.selectClipRegion(GetParam().mode, {kB});
    page.fillOnly();
    page.fillPage();
    const QImage image = page.render();
    EXPECT_EQ(ink(image, kOnlyA.x, kOnlyA.y), GetParam().onlyA);
    EXPECT_EQ(ink(image, kBoth.x, kBoth.y), GetParam().both);
    EXPECT_EQ(ink(image, kOnlyB.x, kOnlyB.y), GetParam().onlyB);
    EXPECT_EQ(ink(image, kNeither.x, kNeither.y), GetParam().neither);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegionMode,
                         testing::Values(ModeCase{"and", gdi::RGN_AND, false, true, false, false},
                                         ModeCase{"or", gdi::RGN_OR, true, true, true, false},
                                         ModeCase{"xor", gdi::RGN_XOR, true, false, true, false},
                                         ModeCase{"diff", gdi::RGN_DIFF, true, false, false, false},
                                         ModeCase{"copy", gdi::RGN_COPY, false, true, true, false}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

struct ClipCase {
    const char* name;
    std::function<void(Page&)> clip;
    QRect expected; // the filled page's ink

    friend void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }
};

class Clip : public testing::TestWithParam<ClipCase> {};

TEST_P(Clip, LimitsTheFill)
{
    Page page;
    GetParam().clip(page);
    page.fillOnly();
    page.fillPage();
    EXPECT_EQ(inkBounds(page.render()), GetParam().expected);
}

const QRect kPage(0, 0, 100, 100);

INSTANTIATE_TEST_SUITE_P(
    Records, Clip,
    testing::Values(
        // IntersectClipRect leaves the rectangle's right and bottom edges out.
        ClipCase{"intersect", [](Page& p) { p.w().intersectClipRect(10, 20, 30, 40); }, QRect(QPoint(10, 20), QPoint(29, 39))},
        ClipCase{"intersectTwice",
                 [](Page& p) {
                     p.w().intersectClipRect(10, 10, 60, 60);
                     p.w().intersectClipRect(40, 40, 90, 90);
                 },
                 QRect(QPoint(40, 40), QPoint(59, 59))},
        // Under a mapping the rectangle is in logical units.
        ClipCase{"intersectMapped",
                 [](Page& p) {
                     p.w().setMapMode(gdi::MM_ANISOTROPIC);
                     p.w().setWindowExt(50, 50);
                     p.w().setViewportExt(100, 100);
                     p.w().intersectClipRect(10, 20, 30, 40);
                 },
                 QRect(QPoint(20, 40), QPoint(59, 79))},
        // Excluding a band through the middle leaves the two sides.
        ClipCase{"exclude", [](Page& p) { p.w().excludeClipRect(-10, 30, 110, 70); }, kPage},
        // OffsetClipRgn moves the clip by logical units, scaled once by the mapping.
        ClipCase{"offset",
                 [](Page& p) {
                     p.w().intersectClipRect(10, 10, 20, 20);
                     p.w().setMapMode(gdi::MM_ANISOTROPIC);
                     p.w().setWindowExt(50, 50);
                     p.w().setViewportExt(100, 100);
                     p.w().record(type::OffsetClipRgn, {15, 5});
                 },
                 QRect(QPoint(40, 20), QPoint(49, 29))},
        // A region in device pixels; RGN_COPY without one removes the clip.
        ClipCase{"region", [](Page& p) { p.selectClipRegion(gdi::RGN_COPY, {QRect(5, 6, 7, 8), QRect(50, 60, 3, 3)}); },
                 QRect(QPoint(5, 6), QPoint(52, 62))},
        ClipCase{"nullRegionResets",
                 [](Page& p) {
                     p.w().intersectClipRect(10, 10, 20, 20);
                     p.selectClipRegion(gdi::RGN_COPY, {}, true);
                 },
                 kPage},
        ClipCase{"emptyRegion", [](Page& p) { p.selectClipRegion(gdi::RGN_COPY, {}); }, QRect()},
        // The clip is part of the saved context.
        ClipCase{"restored",
                 [](Page& p) {
                     p.w().intersectClipRect(10, 10, 90, 90);
                     p.w().saveDc();
                     p.w().intersectClipRect(40, 40, 50, 50);
                     p.w().restoreDc(-1);
                 },
                 QRect(QPoint(10, 10), QPoint(89, 89))},
        // The meta region confines every later clip, even a reset one.
        ClipCase{"metaRegion",
                 [](Page& p) {
                     p.w().intersectClipRect(10, 10, 50, 50);
                     p.w().record(type::SetMetaRgn);
                     p.selectClipRegion(gdi::RGN_COPY, {}, true);
                     p.w().intersectClipRect(30, 0, 100, 100);
                 },
                 QRect(QPoint(30, 10), QPoint(49, 49))}),
    [](const testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

// A clip emptied and then reset lets drawing through again (a painter that had its clip
// switched off must take the next region).
TEST(ClipSequence, ClipsAgainAfterAReset)
{
    Page page;
    page.selectClipRegion(gdi::RGN_COPY, {});
    page.fillOnly();
    page.fillPage();
    page.selectClipRegion(gdi::RGN_COPY, {}, true);
    page.fillPage();
    page.selectClipRegion(gdi::RGN_COPY, {QRect(10, 10, 5, 5), QRect(50, 50, 5, 5)});
    page.fillOnly(kRed);
    page.fillPage();
    const QImage image = page.render();
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 0));
}

// The picture stays inside its destination: a frame-sized rectangle's inclusive right and
// bottom edges do not spill onto the rest of the image.
TEST(ClipDestination, KeepsThePictureOnItsPage)
{
    Page page;
    page.pen(gdi::PS_SOLID, 0);
    page.w().rectangle(0, 0, 100, 100);
    EXPECT_EQ(inkBounds(page.render(QSize(120, 120), QRectF(10, 10, 50, 50))), QRect(10, 10, 50, 50));
}

// Clips too complex for the painter to hold (tens of thousands of rectangles over hundreds of
// rows) are kept by a mask: the picture is the same as under a simple clip, pixel for pixel,
// whatever the drawing (a fill, or a ROP2 mode that reads the page).
struct ComplexClipCase {
    const char* name;
    std::function<void(Page&)> clip;
    std::function<bool(int x, int y)> inside;

    friend void PrintTo(const ComplexClipCase& c, std::ostream* os) { *os << c.name; }
};

constexpr int kGridSize = 400;

// Stripes a pixel wide, two apart, reaching past the page on every side.
std::vector<QRect> stripes(bool vertical)
{
    std::vector<QRect> rects;
    for (int i = -100; i < kGridSize + 100; i += 2)
        rects.push_back(vertical ? QRect(i, -100, 1, kGridSize + 200) : QRect(-100, i, kGridSize + 200, 1));
    return rects;
}

class ComplexClip : public testing::TestWithParam<ComplexClipCase> {};

TEST_P(ComplexClip, ClipsEveryPixelAsASimpleClipWould)
{
    for (const bool inverted : {false, true}) {
        Page page(kGridSize, kGridSize);
        GetParam().clip(page);
        page.fillOnly();
        if (inverted)
            page.w().setRop2(6); // R2_NOT: white turns black inside the clip
        page.fillPage();
        const QImage image = page.render();
        for (int y = 0; y < kGridSize; ++y)
            for (int x = 0; x < kGridSize; ++x)
                ASSERT_EQ(ink(image, x, y), GetParam().inside(x, y))
                    << (inverted ? "R2_NOT " : "fill ") << "at " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masked, ComplexClip,
    testing::Values(
        ComplexClipCase{"gridAnd",
                        [](Page& p) {
                            p.selectClipRegion(gdi::RGN_COPY, stripes(true));
                            p.selectClipRegion(gdi::RGN_AND, stripes(false));
                        },
                        [](int x, int y) { return x % 2 == 0 && y % 2 == 0; }},
        ComplexClipCase{"gridXor",
                        [](Page& p) {
                            p.selectClipRegion(gdi::RGN_COPY, stripes(true));
                            p.selectClipRegion(gdi::RGN_XOR, stripes(false));
                        },
                        [](int x, int y) { return (x % 2 == 0) != (y % 2 == 0); }},
        ComplexClipCase{"gridDiffThenOr",
                        [](Page& p) {
                            p.selectClipRegion(gdi::RGN_COPY, stripes(true));
                            p.selectClipRegion(gdi::RGN_DIFF, stripes(false));
                            p.selectClipRegion(gdi::RGN_OR, {QRect(100, 100, 50, 50)});
                        },
                        [](int x, int y) {
                            return (x % 2 == 0 && y % 2 == 1) || QRect(100, 100, 50, 50).contains(x, y);
                        }},
        ComplexClipCase{"gridOffset",
                        [](Page& p) {
                            p.selectClipRegion(gdi::RGN_COPY, stripes(true));
                            p.selectClipRegion(gdi::RGN_AND, stripes(false));
                            p.w().record(type::OffsetClipRgn, {1, 0});
                        },
                        [](int x, int y) { return x % 2 == 1 && y % 2 == 0; }},
        // A clip path of 17,689 squares, two pixels each way and three apart.
        ComplexClipCase{"pathOfManySquares",
                        [](Page& p) {
                            std::vector<std::vector<Point>> squares;
                            for (int y = 0; y + 2 <= kGridSize; y += 3)
                                for (int x = 0; x + 2 <= kGridSize; x += 3)
                                    squares.push_back({{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}});
                            p.w().beginPath();
                            p.polyPoly(type::PolyPolygon16, squares, true);
                            p.w().endPath();
                            p.w().record(type::SelectClipPath, {gdi::RGN_COPY});
                        },
                        [](int x, int y) { return x % 3 < 2 && y % 3 < 2 && x < 399 && y < 399; }}),
    [](const testing::TestParamInfo<ComplexClipCase>& info) { return info.param.name; });

} // namespace
