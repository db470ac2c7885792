// Brushes: hatches on the output's pixels, linear and path gradients, textures and their
// wrap modes.

#include "PlusPage.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>
#include <ostream>

using namespace plustest;
using emfwriter::PlusGradient;
using emfwriter::PlusMatrix;

namespace {

// The number a brush is stored under on its page, and by which fillRects then names it.
constexpr int kBrush = 1;
const PlusRect kWholePage{0, 0, 100, 100};
// The flips combine as bits: 1 mirrors across, 2 mirrors down, and 3 does both.
constexpr int kWrapTile = 0, kWrapFlipX = 1, kWrapFlipY = 2, kWrapFlipXY = 3, kWrapClamp = 4;

// For a pixel whose three channels are equal, qGray gives that channel's level, so the expected
// greys can be worked out from 0 to 255.
int grey(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

// A 2 x 2 checker board: black top-left and bottom-right.
Payload checkerBitmap()
{
    // Pixels go in row by row, the lowest byte of each first, so 0xFF000000 is stored as 00 00 00
    // FF. Two pixels of four bytes make the row length of 8 passed below.
    QByteArray pixels;
    for (std::uint32_t c : {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u})
        for (int i = 0; i < 4; ++i)
            pixels.append(char((c >> (8 * i)) & 0xFF));
    return PlusWriter::pixelBitmap(2, 2, 8, 0x0026200A, pixels);
}

TEST(HatchBrush, LaysItsPatternOnTheOutputPixelsFromTheRenderingOrigin)
{
    PlusPage page;
    page.brush(kBrush, PlusWriter::hatchBrush(1 /* vertical */, kOpaqueBlack, kOpaqueWhite));
    // Moves the hatch three pixels to the right: lines that would fall on columns 0, 8 and 16 come
    // out on 3, 11 and 19. The loop below covers three whole periods, so the columns between the
    // lines are checked as well.
    page.plus().setRenderingOrigin(3, 0);
    page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage image = page.render();
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(ink(image, x, 50), x % 8 == 3) << x;
}

TEST(HatchBrush, PaintsItsBackColourBetweenTheLines)
{
    PlusPage page;
    // Neither colour is the page's white, so a row left unpainted between the lines can't pass for
    // the back colour. Lines fall on rows 0 and 8, eight apart.
    page.brush(kBrush, PlusWriter::hatchBrush(0 /* horizontal */, kOpaqueRed, kOpaqueBlue));
    page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage image = page.render();
    EXPECT_EQ(rgbAt(image, 50, 0), qRgb(255, 0, 0));
    EXPECT_EQ(rgbAt(image, 50, 1), qRgb(0, 0, 255));
    EXPECT_EQ(rgbAt(image, 50, 8), qRgb(255, 0, 0));
}

TEST(LinearGradient, RunsAcrossItsRectangleAndRepeatsBeyondIt)
{
    PlusPage page;
    // The rectangle is 50 wide and the fill 100, so a second copy starts at x = 50. Pixel 75 lies
    // 25.5 units into it, about half way, and comes out near 130, as pixel 25 does in the first
    // copy.
    page.brush(kBrush, PlusWriter::linearGradientBrush({0, 0, 50, 10}, kOpaqueBlack, kOpaqueWhite));
    page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage image = page.render();
    EXPECT_LT(grey(image, 2, 50), 30);
    EXPECT_NEAR(grey(image, 25, 50), 128, 16);
    EXPECT_GT(grey(image, 48, 50), 225);
    EXPECT_NEAR(grey(image, 75, 50), 128, 16) << "the default wrap mode tiles";
    // Both rows lie below the rectangle, whose height is 10, so this also shows that the colour
    // carries on across the gradient's direction.
    EXPECT_EQ(grey(image, 25, 10), grey(image, 25, 90)) << "constant across the gradient";
}

TEST(LinearGradient, MirrorsEveryOtherRepeatWhenItFlipsAlongItsDirection)
{
    // Black to white over 50 units; 60 and 90 are a fifth into the second repeat and a fifth
    // from its end.
    const auto greys = [](int wrapMode) {
        // Draws the page anew for each wrap mode and returns the greys at x = 60 and x = 90. Pixel
        // 60 has its centre 10.5 units into the second repeat, for a level near 54, or near 201
        // when that repeat is mirrored.
        PlusGradient g;
        g.wrapMode = wrapMode;
        PlusPage page;
        page.brush(kBrush, PlusWriter::linearGradientBrush({0, 0, 50, 10}, kOpaqueBlack, kOpaqueWhite, g));
        page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
        const QImage image = page.render();
        return std::pair(grey(image, 60, 50), grey(image, 90, 50));
    };
    for (const int repeats : {kWrapTile, kWrapFlipY}) {
        const auto [near, far] = greys(repeats);
        EXPECT_NEAR(near, 51, 16) << repeats;
        EXPECT_NEAR(far, 204, 16) << repeats << ": constant across, so flipping across changes nothing";
    }
    // Mirroring across swaps the two levels. Flipping down as well changes nothing more, as the
    // colour is constant in that direction.
    for (const int mirrors : {kWrapFlipX, kWrapFlipXY}) {
        const auto [near, far] = greys(mirrors);
        EXPECT_NEAR(near, 204, 16) << mirrors;
        EXPECT_NEAR(far, 51, 16) << mirrors;
    }
}

TEST(LinearGradient, FollowsItsBlendFactorsPresetColoursAndTransform)
{
    // Three gradients, each with the flag that goes with the fields filled in beside it. They are
    // drawn on separate pages, so one setting can't hide the effect of another.
    PlusGradient blend;
    blend.flags = 0x08;
    blend.blendPositions = {0, 0.5f, 1};
    // The factor climbs to 1 at half way and stays there. At x = 60 the page is therefore white,
    // where the plain gradient would have reached only about 154.
    blend.blendValues = {0, 1, 1};
    PlusGradient preset;
    preset.flags = 0x04;
    preset.blendPositions = {0, 0.5f, 1};
    // These colours take the place of the black and white passed to the brush, so the probes near
    // 0, 50 and 100 must show red, green and blue.
    preset.presetColors = {kOpaqueRed, kOpaqueGreen, kOpaqueBlue};
    PlusGradient turned;
    turned.flags = 0x02;
    // A point (x, y) goes to (100 - y, x). The start (0, 0) lands at the top right and (100, 0) at
    // the bottom right; the shift of 100 brings the turned square back onto the page.
    turned.transform = PlusMatrix{0, 1, -1, 0, 100, 0}; // a quarter turn: the gradient runs down

    PlusPage a;
    a.brush(kBrush, PlusWriter::linearGradientBrush(kWholePage, kOpaqueBlack, kOpaqueWhite, blend));
    a.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    EXPECT_GT(grey(a.render(), 60, 50), 240) << "the blend reaches the end colour half way";

    PlusPage b;
    b.brush(kBrush, PlusWriter::linearGradientBrush(kWholePage, kOpaqueBlack, kOpaqueWhite, preset));
    b.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage colours = b.render();
    EXPECT_GT(qRed(colours.pixel(1, 50)), 240);
    EXPECT_GT(qGreen(colours.pixel(50, 50)), 240);
    EXPECT_GT(qBlue(colours.pixel(98, 50)), 240);

    PlusPage c;
    c.brush(kBrush, PlusWriter::linearGradientBrush(kWholePage, kOpaqueBlack, kOpaqueWhite, turned));
    c.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage down = c.render();
    EXPECT_LT(grey(down, 50, 3), 30);
    EXPECT_GT(grey(down, 50, 96), 225);
    // Two pixels of one row must match now that the colour changes from row to row.
    EXPECT_EQ(grey(down, 10, 50), grey(down, 90, 50));
}

TEST(PathGradient, ShadesFromTheBoundaryColourToTheCentreColourAndNothingOutside)
{
    PlusGradient clamped;
    // With a repeating mode, copies of the 80-unit square would cover the page's margin, and the
    // probe at (5, 50) would no longer be white.
    clamped.wrapMode = kWrapClamp;
    PlusPage page;
    // One boundary colour serves four points. The left edge runs between the fourth point and the
    // first, so blue at (12, 50) shows that the colour reaches points beyond the first.
    page.brush(kBrush, PlusWriter::pathGradientBrush(kOpaqueRed, {50, 50}, {kOpaqueBlue},
                                                     {{10, 10}, {90, 10}, {90, 90}, {10, 90}}, clamped));
    page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage image = page.render();
    // Shading runs over the 40 units from the edge at x = 10 to the centre at x = 50. Pixel 12 is
    // 2.5 units in, still about 94 per cent blue, and pixel 30 is 20.5 units in, about half red.
    const QRgb centre = image.pixel(50, 50), edge = image.pixel(12, 50), middle = image.pixel(30, 50);
    EXPECT_GT(qRed(centre), 230);
    EXPECT_LT(qBlue(centre), 25);
    EXPECT_GT(qBlue(edge), 200);
    EXPECT_NEAR(qRed(middle), 128, 30);
    EXPECT_EQ(rgbAt(image, 5, 50), qRgb(255, 255, 255));
}

TEST(Gradients, MixTheirColoursInLinearLightWhenGammaCorrected)
{
    // Black and white mixed half and half: half grey as stored, 0.5 ^ (1 / 2.2) of white in
    // linear light. Halfway across a black-to-white gradient, at a blend's middle factor, and
    // on a path gradient's edge between a black and a white corner (its centre half grey).
    constexpr std::uint32_t kGammaCorrected = 0x80;
    // Unscoped, so that a failing expectation can print the kind as its number.
    enum Kind { Linear, LinearBlend, Path, PathEdge };
    const auto middleGrey = [](Kind kind, std::uint32_t flags) {
        PlusGradient g;
        g.flags = flags;
        g.wrapMode = kWrapClamp;
        if (kind == LinearBlend) {
            // Added to the flags, not assigned, so that the gamma flag survives. The factors 0,
            // 0.5 and 1 describe the same ramp as no blend at all, so the expected greys stay
            // those of the plain gradient.
            g.flags |= 0x08;
            g.blendPositions = {0, 0.5f, 1};
            g.blendValues = {0, 0.5f, 1};
        }
        PlusPage page;
        // The figure is twice as wide as the page, with its centre on the right border at x = 100.
        // The probe at (50, 50) then lies half way between the white left edge and the black
        // centre.
        if (kind == Path)
            page.brush(kBrush, PlusWriter::pathGradientBrush(kOpaqueBlack, {100, 50}, {kOpaqueWhite},
                                                             {{0, 0}, {200, 0}, {200, 100}, {0, 100}}, g));
        else if (kind == PathEdge)
            page.brush(kBrush, PlusWriter::pathGradientBrush(0xFF808080, {50, 100}, {kOpaqueBlack, kOpaqueWhite},
                                                             {{0, 0}, {100, 0}, {100, 200}, {0, 200}}, g));
        else
            page.brush(kBrush, PlusWriter::linearGradientBrush({0, 0, 100, 100}, kOpaqueBlack, kOpaqueWhite, g));
        page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
        // On the path's edge the probe sits in row 1, close to the middle of the top side, where
        // the black and white corners weigh the same and the centre's grey hardly counts.
        return grey(page.render(), 50, kind == PathEdge ? 1 : 50);
    };
    for (const Kind kind : {Linear, LinearBlend, Path, PathEdge}) {
        // Half grey is 128 as stored, and 255 x 0.5 ^ (1 / 2.2) is 186. With 8 levels allowed, the
        // two ranges end at 136 and begin at 178, so a flag that was ignored would fail.
        EXPECT_NEAR(middleGrey(kind, 0), 128, 8) << kind;
        EXPECT_NEAR(middleGrey(kind, kGammaCorrected), 186, 8) << kind;
    }
}

// Where the centre colour shows when a gradient over the square (0, 0)-(50, 50), its centre
// at (10, 10), fills the whole page: near or far in the copies to the right, below and on the
// diagonal.
struct PathWrapCase {
    const char* name;
    int wrapMode;
    std::array<bool, 6> red; // right near, right far, below near, below far, diagonal near, far

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const PathWrapCase& c, std::ostream* os) { *os << c.name; }
};

class PathGradientWrap : public testing::TestWithParam<PathWrapCase> {};

TEST_P(PathGradientWrap, RepeatsItsBoundingBoxAsTheWrapModeSays)
{
    PlusGradient g;
    g.wrapMode = GetParam().wrapMode;
    PlusPage page;
    page.brush(kBrush, PlusWriter::pathGradientBrush(kOpaqueRed, {10, 10}, {kOpaqueBlue}, {{0, 0}, {50, 0}, {50, 50}, {0, 50}}, g));
    page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage image = page.render();
    // A copy that is not mirrored has its centre 10 units in, at 60; a mirrored one has it 10
    // units from its far end, at 100 - 10 = 90. The probes pair these two positions to the right,
    // below and on the diagonal.
    const QPoint probes[6] = {{60, 10}, {90, 10}, {10, 60}, {10, 90}, {60, 60}, {90, 90}};
    EXPECT_GT(qRed(image.pixel(10, 10)), 200) << "the gradient itself";
    for (int i = 0; i < 6; ++i) {
        const QRgb c = image.pixel(probes[i]);
        // White has full red too, so blue must be low as well before a pixel counts as the centre
        // colour.
        EXPECT_EQ(qRed(c) > 200 && qBlue(c) < 60, GetParam().red[std::size_t(i)]) << probes[i].x() << "," << probes[i].y();
        if (GetParam().wrapMode == kWrapClamp) {
            // Not being red would also hold for the boundary's blue, so clamping needs this
            // stricter check for bare page.
            EXPECT_EQ(c, qRgb(255, 255, 255)) << "nothing outside";
        }
    }
}

// A flip along one axis puts the diagonal copy's centre at (90, 60) or (60, 90), which no probe
// touches, hence false for both diagonal entries. Flipping both ways puts it at (90, 90). The case
// names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, PathGradientWrap,
    testing::Values(PathWrapCase{"tile", kWrapTile, {true, false, true, false, true, false}},
                    PathWrapCase{"flipX", kWrapFlipX, {false, true, true, false, false, false}},
                    PathWrapCase{"flipY", kWrapFlipY, {true, false, false, true, false, false}},
                    PathWrapCase{"flipXY", kWrapFlipXY, {false, true, false, true, false, true}},
                    PathWrapCase{"clamp", kWrapClamp, {false, false, false, false, false, false}}),
    [](const testing::TestParamInfo<PathWrapCase>& info) { return info.param.name; });

TEST(PathGradient, KeepsTheCentreColourInsideItsFocusScales)
{
    PlusPage page;
    page.brush(kBrush, PlusWriter::pathGradientBrush(kOpaqueRed, {50, 50}, {kOpaqueBlue},
                                                     {{10, 10}, {90, 10}, {90, 90}, {10, 90}}, {}, std::nullopt,
                                                     PlusPoint{0.5f, 0.5f}));
    page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage image = page.render();
    // Scales of one half make an inner square from 30 to 70 that is red throughout. Pixel 33 lies
    // just inside it; without the scales it would be only about 59 per cent red.
    EXPECT_GT(qRed(image.pixel(33, 50)), 230);
    EXPECT_LT(qBlue(image.pixel(33, 50)), 25);
}

// A five-pointed star of ten boundary points, its tips red, green, blue, red, green and its
// inner corners white: each arm's bands take the mix of their two ends, the gaps between the
// arms stay clear, and the points listed the other way round draw the same star.
TEST(PathGradient, ShadesEachEdgesBandOfAStarShapedBoundary)
{
    std::vector<PlusPoint> star;
    std::vector<std::uint32_t> colours;
    const std::uint32_t tips[] = {kOpaqueRed, kOpaqueGreen, kOpaqueBlue, kOpaqueRed, kOpaqueGreen};
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees, clockwise on the page from the top tip at (50, 4). Even points are
        // tips, 46 from the centre, and odd ones inner corners, 18 from it; i / 2 numbers the tips
        // from 0 to 4.
        const double angle = i * M_PI / 5, radius = i % 2 ? 18 : 46;
        star.push_back({float(50 + radius * std::sin(angle)), float(50 - radius * std::cos(angle))});
        colours.push_back(i % 2 ? kOpaqueWhite : tips[i / 2]);
    }
    PlusGradient clamped;
    clamped.wrapMode = kWrapClamp;
    const auto drawn = [&](const std::vector<PlusPoint>& points, const std::vector<std::uint32_t>& surround) {
        PlusPage page;
        page.brush(kBrush, PlusWriter::pathGradientBrush(kOpaqueBlack, {50, 50}, surround, points, clamped));
        page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
        return page.render();
    };
    const QImage image = drawn(star, colours);
    // Near the top tip, the mix of red and white; near the next, of green and white.
    const QRgb top = image.pixel(50, 10), right = image.pixel(88, 38);
    EXPECT_GT(qRed(top), 180);
    EXPECT_LT(qGreen(top), qRed(top) - 40);
    EXPECT_GT(qGreen(right), 180);
    EXPECT_LT(qRed(right), qGreen(right) - 40);
    // This pixel is about 37 from the centre, in a direction where the star reaches only 18. It
    // still lies within the star's bounding box, so its white comes from the outline and not from
    // clamping.
    EXPECT_EQ(rgbAt(image, 72, 20), qRgb(255, 255, 255)) << "between two arms";
    EXPECT_EQ(rgbAt(image, 50, 85), qRgb(255, 255, 255)) << "between the lower arms";
    EXPECT_LT(grey(image, 50, 50), 40) << "the centre colour";

    // Points and colours are reversed together, so each colour stays with its point. The list now
    // begins at an inner corner instead of a tip, which must not matter either.
    std::vector<PlusPoint> reversed(star.rbegin(), star.rend());
    std::vector<std::uint32_t> reversedColours(colours.rbegin(), colours.rend());
    const QImage other = drawn(reversed, reversedColours);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            differing += std::abs(qGray(image.pixel(x, y)) - qGray(other.pixel(x, y))) > 8;
    // The limit is one pixel in a hundred of the page, counting those more than 8 levels apart.
    EXPECT_LT(differing, 100) << "pixels on a band's edge may fall either side";
}

TEST(TextureBrush, TilesItsImageOneImagePixelToAWorldUnit)
{
    PlusPage page;
    // The brush's matrix enlarges each image pixel to a 10 x 10 block, so a tile is 20 units wide.
    // Pixel (45, 45) falls 5 units into the third tile both ways, on the black top-left block.
    page.brush(kBrush, PlusWriter::textureBrush(checkerBitmap(), 0, PlusMatrix{10, 0, 0, 10, 0, 0}));
    page.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage image = page.render();
    EXPECT_TRUE(ink(image, 5, 5));
    EXPECT_FALSE(ink(image, 15, 5));
    EXPECT_TRUE(ink(image, 15, 15));
    EXPECT_TRUE(ink(image, 45, 45)) << "tiled";
}

TEST(TextureBrush, FlipsOrClampsAsItsWrapModeSays)
{
    PlusPage flipped;
    flipped.brush(kBrush, PlusWriter::textureBrush(checkerBitmap(), 1 /* flip x */, PlusMatrix{10, 0, 0, 10, 0, 0}));
    flipped.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage mirror = flipped.render();
    // Mirrored, x = 25 shows what x = 15 does in the first tile, which is white, and x = 35 shows
    // the black of x = 5. Plain tiling would give the opposite for both.
    EXPECT_FALSE(ink(mirror, 25, 5)) << "the second tile is the first one mirrored";
    EXPECT_TRUE(ink(mirror, 35, 5));

    PlusPage clamped;
    clamped.brush(kBrush, PlusWriter::textureBrush(checkerBitmap(), 4 /* clamp */, PlusMatrix{10, 0, 0, 10, 0, 0}));
    clamped.plus().fillRects(PlusBrush::object(kBrush), {kWholePage});
    const QImage once = clamped.render();
    EXPECT_TRUE(ink(once, 5, 5));
    // The same pixel is black when the image is tiled, so its being bare here comes from the wrap
    // mode.
    EXPECT_FALSE(ink(once, 45, 45)) << "one copy, nothing around it";
}

TEST(SolidBrush, BlendsItsAlpha)
{
    PlusPage page;
    page.fill(kWholePage, 0x800000FF);
    // Red is the channel to watch, as blue is full in both the colour and the white page. An alpha
    // of 128 out of 255 leaves 255 x 127 / 255 = 127 of the page's red.
    EXPECT_NEAR(qRed(page.render().pixel(50, 50)), 127, 2);
}

} // namespace
