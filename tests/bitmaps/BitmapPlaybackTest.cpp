// Bitmap records, raster operations, gradients, regions and pixels, played onto images whose
// pixels are the reference device's (see fixtures::pageWriter).

#include "Fixtures.h"
#include "ImageDifference.h"

#include "playback/raster/RasterOps.h"

#include <QPicture>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace fixtures;

namespace {

// These colours have no alpha byte, which is the form rgbAt's results are compared in.
// Exclusive-ors of them therefore stay within the three colour bytes too.
constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF,
               kBlack = 0x000000;
// The high bit marks a stock object rather than a handle of the metafile's own, so no record has
// to create it.
constexpr std::uint32_t kNullPen = 0x80000008;
constexpr std::uint32_t kEmrSetPixelV = 15, kEmrSetRop2 = 20, kEmrSetStretchBltMode = 21,
                        kEmrSelectPalette = 48, kEmrCreatePalette = 49, kEmrExtFloodFill = 53,
                        kEmrPaintRgn = 74,
                        kEmrCreateMonoBrush = 93, kEmrCreateDibPatternBrushPt = 94;

// A metafile colour has red in its low byte, the reverse of QRgb: 0x2060A0 becomes 0xA06020.
std::uint32_t ref(QRgb c)
{
    return std::uint32_t(qRed(c)) | std::uint32_t(qGreen(c)) << 8 | std::uint32_t(qBlue(c)) << 16;
}

// Style 0 is a solid brush. Pens, brushes and palettes share one handle table, so index must not
// be that of another object the page still needs.
void selectSolidBrush(emfwriter::EmfWriter& w, int index, QRgb color)
{
    w.createBrush(index, 0, ref(color));
    w.selectObject(std::uint32_t(index));
}

// The page's left half (x < 50) painted in a colour, its right half left white.
void leftHalf(emfwriter::EmfWriter& w, QRgb color)
{
    // Brush 9 stays selected afterwards, so a caller that fills with another colour must select
    // its brush after this call.
    selectSolidBrush(w, 9, color);
    bitBlt(w, QRect(0, 0, 50, 100), emf::rop::kPatCopy);
}

// Built once and returned by reference, so the pointers that the test cases pass on stay valid.
const Dib& quadrants()
{
    // Red, green on top; blue, yellow below.
    static const Dib dib = rgbDib(24, {{kRed, kGreen}, {kBlue, kYellow}});
    return dib;
}

struct Sample {
    int x, y;
    QRgb color;
};

void expectSamples(const QImage& image, const std::vector<Sample>& samples)
{
    // EXPECT rather than ASSERT lets one run report each wrong point, which shows the shape of a
    // misplaced drawing.
    for (const Sample& s : samples)
        EXPECT_EQ(rgbAt(image, s.x, s.y), s.color) << "at " << s.x << "," << s.y;
}

struct RopCase {
    const char* name;
    std::uint32_t rop;
    bool withSource;
};

// The target covers x 20 to 79 and so straddles the page's two halves: each operation meets a
// coloured destination at x = 30 and a white one at x = 70. Expected colours come from
// emf::rop::apply, so what is checked is that playback agrees with it.
TEST(RasterOperations, TransfersCombinePatternSourceAndDestinationExactly)
{
    constexpr QRgb kUnder = 0x2060A0, kPattern = 0x33CC66, kSource = 0xC03090;
    const std::vector<RopCase> cases = {
        {"PATCOPY", emf::rop::kPatCopy, false},      {"PATINVERT", emf::rop::kPatInvert, false},
        {"DSTINVERT", emf::rop::kDstInvert, false},  {"BLACKNESS", emf::rop::kBlackness, false},
        {"WHITENESS", emf::rop::kWhiteness, false},  {"DPa", 0x00A000C9, false},
        {"SRCCOPY", emf::rop::kSrcCopy, true},       {"SRCPAINT", emf::rop::kSrcPaint, true},
        {"SRCAND", emf::rop::kSrcAnd, true},         {"SRCINVERT", emf::rop::kSrcInvert, true},
        {"SRCERASE", emf::rop::kSrcErase, true},     {"NOTSRCCOPY", emf::rop::kNotSrcCopy, true},
        {"NOTSRCERASE", emf::rop::kNotSrcErase, true}, {"MERGECOPY", emf::rop::kMergeCopy, true},
        {"MERGEPAINT", emf::rop::kMergePaint, true}, {"PATPAINT", emf::rop::kPatPaint, true},
        {"PSDPxax", 0x00B8074A, true},               {"DSna", 0x00220326, true},
    };
    // A single pixel stretched over the target gives each target pixel the same source colour, so
    // scaling cannot affect the result.
    const Dib source = rgbDib(24, {{kSource}});
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = pageWriter();
        leftHalf(w, kUnder);
        // Selected after leftHalf, which leaves its own brush behind; otherwise the pattern would
        // be the colour already on the page.
        selectSolidBrush(w, 1, kPattern);
        // Operations that need no source go through a bit-block transfer without a bitmap, the
        // others through a stretched DIB.
        if (c.withSource)
            stretchDiBits(w, QRect(20, 20, 60, 60), QRect(0, 0, 1, 1), c.rop, source);
        else
            bitBlt(w, QRect(20, 20, 60, 60), c.rop);
        const Played played = play(w);
        const std::uint8_t op = emf::rop::index(c.rop);
        // PATINVERT, for example, gives 0x33CC66 ^ 0x2060A0 = 0x13ACC6 here and 0xCC3399 over the
        // white half. The mask leaves the three colour bytes.
        EXPECT_EQ(rgbAt(played.image, 30, 50), emf::rop::apply(op, kPattern, kSource, kUnder) & 0xFFFFFF);
        EXPECT_EQ(rgbAt(played.image, 70, 50), emf::rop::apply(op, kPattern, kSource, kWhite) & 0xFFFFFF);
        // Two points outside the target, one in each half, show that the operation stayed within
        // its rectangle.
        EXPECT_EQ(rgbAt(played.image, 10, 10), kUnder);
        EXPECT_EQ(rgbAt(played.image, 90, 90), kWhite);
    }
}

TEST(RasterOperations, MixModesOfFillsAreExact)
{
    constexpr QRgb kUnder = 0x2060A0, kBrush = 0x33CC66;
    for (std::uint32_t mode = 1; mode <= 16; ++mode) {
        SCOPED_TRACE(mode);
        auto w = pageWriter();
        leftHalf(w, kUnder);
        selectSolidBrush(w, 1, kBrush);
        // Without a pen the rectangle is a plain fill, so the samples show the brush's mix alone.
        w.selectObject(kNullPen);
        w.record(kEmrSetRop2, {std::int32_t(mode)});
        // GDI draws a rectangle one pixel smaller without a pen, so 81 makes the fill end at pixel
        // 79.
        w.rectangle(20, 20, 81, 81);
        const Played played = play(w);
        const std::uint8_t op = emf::rop::fromRop2(mode);
        // A mix mode combines just brush and destination, so the source operand is passed as 0.
        EXPECT_EQ(rgbAt(played.image, 30, 50), emf::rop::apply(op, kBrush, 0, kUnder) & 0xFFFFFF);
        EXPECT_EQ(rgbAt(played.image, 70, 50), emf::rop::apply(op, kBrush, 0, kWhite) & 0xFFFFFF);
        EXPECT_EQ(rgbAt(played.image, 90, 90), kWhite);
    }
}

TEST(RasterOperations, FilledAndStrokedShapeChangesEachPixelOnce)
{
    auto w = pageWriter();
    // A pen 9 wide centred on x = 20 reaches about four pixels to either side, so its inner half
    // lies over the filled area.
    w.createPen(2, 0, 9, ref(kRed));
    w.selectObject(2);
    selectSolidBrush(w, 1, kBlue);
    w.record(kEmrSetRop2, {7}); // R2_XORPEN
    w.rectangle(20, 20, 80, 80);
    const Played played = play(w);
    EXPECT_EQ(rgbAt(played.image, 20, 50), kWhite ^ kRed);  // on the pen
    // Applying fill and pen one after the other would give white ^ blue ^ red, which is green. The
    // expected cyan means the pen replaces the fill here before the page is touched.
    EXPECT_EQ(rgbAt(played.image, 23, 50), kWhite ^ kRed);  // the pen's inner half, over the fill
    EXPECT_EQ(rgbAt(played.image, 50, 50), kWhite ^ kBlue); // inside
}

// Pairs the records that draw something on an empty page with the points to look at once it is
// played.
struct PlacementCase {
    const char* name;
    std::function<void(emfwriter::EmfWriter&)> draw;
    std::vector<Sample> samples;
};

TEST(Blits, SourcesLandWhereTheTransformPutsThem)
{
    // Two source pixels stretched to 40 make blocks of 20, split at x = 40 and y = 40. The points
    // lie 15 pixels from those splits, clear of any blending there.
    const std::vector<Sample> upright = {{25, 25, kRed}, {55, 25, kGreen}, {25, 55, kBlue}, {55, 55, kYellow}};
    // The source origins differ by record: StretchDIBits counts rows from the bottom, so the part
    // at 0,0 is blue, while BitBlt counts from the top, so 1,1 is yellow. In the sheared case the
    // fourth corner is 60,20 + 40,60 - 20,20 = 80,60, and the point 22,55 is inside the bounding
    // box but left of the slanted edge.
    const std::vector<PlacementCase> cases = {
        {"StretchDIBits", [](auto& w) { stretchDiBits(w, QRect(20, 20, 40, 40), QRect(0, 0, 2, 2), emf::rop::kSrcCopy, quadrants()); },
         upright},
        {"StretchBlt", [](auto& w) { bitBlt(w, QRect(20, 20, 40, 40), emf::rop::kSrcCopy, &quadrants(), {}, QSize(2, 2)); },
         upright},
        {"BitBlt, source part", [](auto& w) { bitBlt(w, QRect(20, 20, 1, 1), emf::rop::kSrcCopy, &quadrants(), QPoint(1, 1)); },
         {{20, 20, kYellow}, {21, 20, kWhite}}},
        {"mirrored by a negative width",
         [](auto& w) { stretchDiBits(w, QRect(60, 20, -40, 40), QRect(0, 0, 2, 2), emf::rop::kSrcCopy, quadrants()); },
         {{25, 25, kGreen}, {55, 25, kRed}, {25, 55, kYellow}, {55, 55, kBlue}}},
        {"source part counted from the bottom",
         [](auto& w) { stretchDiBits(w, QRect(20, 20, 40, 40), QRect(0, 0, 1, 1), emf::rop::kSrcCopy, quadrants()); },
         {{25, 25, kBlue}, {55, 55, kBlue}}},
        {"turned by the world transform",
         [](auto& w) {
             // The matrix sends x,y to 100 - y,x. The red block at 20 to 40 both ways lands at x
             // 60 to 80, y 20 to 40, hence red at 75,25.
             w.setWorldTransform(0, 1, -1, 0, 100, 0); // a quarter turn
             stretchDiBits(w, QRect(20, 20, 40, 40), QRect(0, 0, 2, 2), emf::rop::kSrcCopy, quadrants());
         },
         {{75, 25, kRed}, {75, 55, kGreen}, {45, 25, kBlue}, {45, 55, kYellow}}},
        {"sheared by PlgBlt",
         [](auto& w) { plgBlt(w, QPoint(20, 20), QPoint(60, 20), QPoint(40, 60), QRect(0, 0, 2, 2), quadrants()); },
         {{35, 30, kRed}, {55, 30, kGreen}, {45, 50, kBlue}, {65, 50, kYellow}, {22, 55, kWhite}}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = pageWriter();
        c.draw(w);
        const Played played = play(w);
        // Checked before the samples so that a rejected record shows up as such and not just as
        // wrong colours.
        EXPECT_EQ(played.stats.malformed, 0);
        expectSamples(played.image, c.samples);
    }
}

TEST(Blits, MonochromeBitmapsTakeTheTextAndBackgroundColours)
{
    // A recorded monochrome GDI bitmap (black and white table) in a block transfer.
    const Dib mono = indexedDib(1, {0xFF000000, 0xFFFFFFFF}, {{0, 1}});
    auto w = pageWriter();
    // In the transfer below, index 0 takes the text colour and index 1 the background colour,
    // whatever the bitmap's own table says: red on the left, yellow on the right.
    w.setTextColor(ref(kRed));
    w.setBkColor(ref(kYellow));
    bitBlt(w, QRect(10, 10, 20, 10), emf::rop::kSrcCopy, &mono, {}, QSize(2, 1));
    // A DIB record keeps its own colours.
    stretchDiBits(w, QRect(10, 30, 20, 10), QRect(0, 0, 2, 1), emf::rop::kSrcCopy, mono);
    // A monochrome brush takes the colours of the moment it fills.
    patternBrush(w, kEmrCreateMonoBrush, 3, indexedDib(1, {}, {{0, 1}, {1, 0}}));
    w.selectObject(3);
    w.selectObject(kNullPen);
    // Changed after the brush was created and selected. Blue and green in its samples, not red and
    // yellow, show that the colours are looked up at fill time.
    w.setTextColor(ref(kBlue));
    w.setBkColor(ref(kGreen));
    // With no pen the fill covers x 10 to 29 and y 50 to 59. The four samples are one whole tile
    // of the 2 by 2 checkerboard.
    w.rectangle(10, 50, 31, 61);
    const Played played = play(w);
    expectSamples(played.image, {{12, 12, kRed}, {27, 12, kYellow}, {12, 32, kBlack}, {27, 32, kWhite},
                                 {10, 50, kBlue}, {11, 50, kGreen}, {10, 51, kGreen}, {11, 51, kBlue}});
}

TEST(Blits, MaskBltChoosesTheOperationByTheMask)
{
    // The operation code used below packs two: the top byte 0x55 is DSTINVERT's and the remaining
    // 0xCC0020 is SRCCOPY. Inverting the white page gives black, so the mask 1, 0, 1, 0 yields
    // red, black, red, black.
    const Dib source = rgbDib(24, {{kRed, kRed, kRed, kRed}});
    const Dib mask = indexedDib(1, {0xFF000000, 0xFFFFFFFF}, {{1, 0, 1, 0}});
    auto w = pageWriter();
    // Foreground SRCCOPY where the mask is 1, background DSTINVERT where it is 0.
    maskBlt(w, QRect(10, 10, 4, 1), 0x55CC0020, &source, &mask);
    maskBlt(w, QRect(10, 20, 4, 1), 0x55CC0020, &source, nullptr); // no mask: the foreground alone
    const Played played = play(w);
    expectSamples(played.image, {{10, 10, kRed}, {11, 10, kBlack}, {12, 10, kRed}, {13, 10, kBlack},
                                 {10, 20, kRed}, {13, 20, kRed}});
}

TEST(Blits, PlgBltMaskKeepsTheDestination)
{
    // Ones on the diagonal let the red and yellow quadrants through; the zeros leave the page
    // white where green and blue would go.
    const Dib mask = indexedDib(1, {0xFF000000, 0xFFFFFFFF}, {{1, 0}, {0, 1}});
    auto w = pageWriter();
    // The third point is straight below the first, so the parallelogram is an upright square and
    // the mask can be checked by quadrant.
    plgBlt(w, QPoint(20, 20), QPoint(60, 20), QPoint(20, 60), QRect(0, 0, 2, 2), quadrants(), &mask);
    const Played played = play(w);
    expectSamples(played.image, {{25, 25, kRed}, {55, 25, kWhite}, {25, 55, kWhite}, {55, 55, kYellow}});
}

TEST(Blits, TransparentBltLeavesTheKeyColourOut)
{
    auto w = pageWriter();
    // The key matches the top right quadrant of the source, so that quarter of the target stays as
    // it was.
    blendOrKey(w, kEmrTransparentBlt, QRect(10, 10, 40, 40), ref(kGreen), quadrants(), QRect(0, 0, 2, 2));
    const Played played = play(w);
    expectSamples(played.image, {{15, 15, kRed}, {45, 15, kWhite}, {15, 45, kBlue}, {45, 45, kYellow}});
}

TEST(Blits, AlphaBlendWithConstantAndPerPixelAlpha)
{
    // Premultiplied: opaque blue, transparent, half-transparent blue.
    const Dib perPixel = rgbDib(32, {{0xFF0000FF, 0x00000000, 0x80000080}}, false, {}, true);
    auto w = pageWriter();
    // The third byte of the blend value is the constant alpha, and a top byte of 1 turns on the
    // bitmap's own alpha. Here 0x80 alone blends red over white: green and blue become 255 - 128 =
    // 127.
    blendOrKey(w, kEmrAlphaBlend, QRect(10, 10, 30, 10), 0x00800000, rgbDib(24, {{kRed}}), QRect(0, 0, 1, 1));
    blendOrKey(w, kEmrAlphaBlend, QRect(10, 30, 30, 10), 0x01FF0000, perPixel, QRect(0, 0, 3, 1));
    // Both alphas multiply: the half-transparent pixel gets 128 * 128 / 255, about 64, so red and
    // green end at 255 - 64 = 191.
    blendOrKey(w, kEmrAlphaBlend, QRect(10, 50, 30, 10), 0x01800000, perPixel, QRect(0, 0, 3, 1));
    const Played played = play(w);
    // Two levels of slack per channel allow for different rounding of the blend.
    auto near = [&](int x, int y, QRgb expected) {
        const QRgb got = rgbAt(played.image, x, y);
        EXPECT_NEAR(qRed(got), qRed(expected), 2) << x << "," << y;
        EXPECT_NEAR(qGreen(got), qGreen(expected), 2) << x << "," << y;
        EXPECT_NEAR(qBlue(got), qBlue(expected), 2) << x << "," << y;
    };
    // Three source pixels stretched to 30 give columns of 10, so x = 15, 25 and 35 are the middles
    // of the columns.
    near(20, 15, qRgb(255, 127, 127));
    near(15, 35, kBlue);
    near(25, 35, kWhite);
    near(35, 35, qRgb(127, 127, 255));
    near(15, 55, qRgb(127, 127, 255));
    near(35, 55, qRgb(191, 191, 255));
}

TEST(Blits, SetDiBitsToDeviceDrawsTheScanLinesItHas)
{
    const Dib four = rgbDib(24, {{kRed, kRed}, {kGreen, kGreen}, {kBlue, kBlue}, {kYellow, kYellow}});
    Dib band = four;
    // The header still declares four rows while the data holds two, which is how a band of a
    // larger bitmap is recorded.
    band.bits = four.bits.mid(stride(2, 24), 2 * stride(2, 24)); // scan lines 1 and 2 from the bottom
    auto w = pageWriter();
    setDiBitsToDevice(w, QPoint(10, 10), QRect(0, 0, 2, 4), band, 1, 2);
    const Played played = play(w);
    expectSamples(played.image, {{10, 10, kWhite}, {10, 11, kGreen}, {11, 12, kBlue}, {10, 13, kWhite}, {12, 11, kWhite}});
}

struct StretchModeCase {
    const char* name;
    int mode;
    bool whiteLine; // a white line on black rather than a black line on white
    // Judges the output pixel that the line falls into; a predicate, because averaging modes have
    // a range of right answers.
    std::function<bool(QRgb)> lineKept;
};

TEST(Blits, StretchModesWhenShrinkingMonochrome)
{
    // One black column in four averages to 255 * 3 / 4, about 191. The bounds accept that and
    // exclude both pure black and pure white.
    auto grey = [](QRgb c) { return qRed(c) > 40 && qRed(c) < 215; };
    const std::vector<StretchModeCase> cases = {
        {"BLACKONWHITE keeps black", 1, false, [](QRgb c) { return c == kBlack; }},
        {"WHITEONBLACK keeps white", 2, true, [](QRgb c) { return c == kWhite; }},
        {"HALFTONE averages", 4, false, grey},
        {"COLORONCOLOR smooths", 3, false, grey},
    };
    for (const StretchModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<int>> rows(40, std::vector<int>(40, c.whiteLine ? 0 : 1));
        // Shrinking 40 columns to 10 merges them in fours; column 21 belongs to the group 20 to
        // 23, which is output column 5.
        for (auto& row : rows)
            row[21] = c.whiteLine ? 1 : 0;
        auto w = pageWriter();
        // The mode is part of the drawing state, so it must be recorded before the transfer it
        // governs.
        w.record(kEmrSetStretchBltMode, {c.mode});
        stretchDiBits(w, QRect(0, 0, 10, 10), QRect(0, 0, 40, 40), emf::rop::kSrcCopy,
                      indexedDib(1, {0xFF000000, 0xFFFFFFFF}, rows));
        const Played played = play(w);
        EXPECT_TRUE(c.lineKept(rgbAt(played.image, 5, 5))) << std::hex << rgbAt(played.image, 5, 5);
        // Output column 2 merges source columns 8 to 11, which the line does not touch, so it
        // keeps the plain background in each mode.
        EXPECT_EQ(rgbAt(played.image, 2, 5), c.whiteLine ? kBlack : kWhite);
    }
}

// Each draw writes exactly one bad record, which the malformed count in the test relies on.
struct MalformedCase {
    const char* name;
    std::function<void(emfwriter::EmfWriter&)> draw;
};

TEST(Blits, BitmapsThatDoNotFitAreSkipped)
{
    Dib shortBits = rgbDib(24, {{kRed, kRed}, {kRed, kRed}});
    // Two rows of 6 bytes, padded to 8, need 16 bytes; this leaves 12.
    shortBits.bits.chop(4);
    // Run-length data has no size that follows from the dimensions, so sixteen bytes are not a
    // contradiction in themselves. What rules this bitmap out is its 2^40 pixels.
    const Dib absurd{infoHeader(1 << 20, 1 << 20, 8, kBiRle8).data(), QByteArray(16, '\0'), 0};
    // The 64 bytes are more than a 2 by 2 bitmap of this depth would need, so the depth is the
    // reason for the refusal, not the length.
    const Dib badDepth{infoHeader(2, 2, 7, kBiRgb).data(), QByteArray(64, '\0'), 0};
    const std::vector<MalformedCase> cases = {
        {"bits shorter than declared", [&](auto& w) { stretchDiBits(w, QRect(0, 0, 50, 50), QRect(0, 0, 2, 2), emf::rop::kSrcCopy, shortBits); }},
        {"absurd pixel count", [&](auto& w) { stretchDiBits(w, QRect(0, 0, 50, 50), QRect(0, 0, 2, 2), emf::rop::kSrcCopy, absurd); }},
        {"impossible depth", [&](auto& w) { bitBlt(w, QRect(0, 0, 50, 50), emf::rop::kSrcCopy, &badDepth); }},
        {"bitmap outside the record",
         [](auto& w) {
             emfwriter::Payload p;
             p.rect(0, 0, -1, -1).i32(0).i32(0).i32(0).i32(0).i32(2).i32(2);
             // Offset 80 is where the header really lies: 8 bytes of record header and 72 of fixed
             // fields. The bits are claimed at 0x7FFFFFF0, far past the end of the record.
             p.u32(80).u32(40).u32(0x7FFFFFF0).u32(12).u32(0).u32(emf::rop::kSrcCopy).i32(50).i32(50);
             p.bytes(infoHeader(2, 2, 24, kBiRgb).data());
             w.record(kEmrStretchDiBits, p);
         }},
        {"transfer cut short",
         [](auto& w) { w.record(kEmrBitBlt, emfwriter::Payload().rect(0, 0, 1, 1).i32(0).i32(0).i32(50).i32(50)); }},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = pageWriter();
        c.draw(w);
        const Played played = play(w);
        // The record is counted once and the page stays white: a bad bitmap is neither drawn in
        // part nor replaced by a filled area.
        EXPECT_EQ(played.stats.malformed, 1);
        EXPECT_EQ(rgbAt(played.image, 25, 25), kWhite);
    }
}

// A QPicture stores painting commands and has no pixels to read back, unlike the images of the
// other tests. Playback onto it must still deliver the fills and bitmaps.
TEST(Blits, OtherPaintDevicesGetTheCopyingOperations)
{
    auto w = pageWriter();
    selectSolidBrush(w, 1, kGreen);
    bitBlt(w, QRect(0, 0, 50, 100), emf::rop::kPatCopy);
    stretchDiBits(w, QRect(60, 20, 20, 20), QRect(0, 0, 2, 2), emf::rop::kSrcCopy, quadrants());
    bitBlt(w, QRect(0, 80, 100, 20), emf::rop::kDstInvert);
    w.record(kEmrSetRop2, {7});
    w.rectangle(10, 10, 20, 20);
    const QByteArray bytes = w.finish();
    const auto metafile = emf::Metafile::fromBytes(span(bytes));
    ASSERT_TRUE(metafile);
    QPicture picture;
    {
        // The inner scope ends the painter, which completes the recording before the picture is
        // replayed below.
        QPainter painter(&picture);
        emf::play(*metafile, painter, QRectF(0, 0, 100, 100));
    }
    QImage image(100, 100, QImage::Format_RGB32);
    // A new QImage has undefined contents, and the sample at 75,60 expects untouched white.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        picture.play(&painter);
    }
    expectSamples(image, {{25, 50, kGreen}, {65, 25, kRed}, {75, 35, kYellow}, {75, 60, kWhite}, {75, 90, kBlack}});
}

// Builds the payload of a gradient record: bounds, counts and mode, then the vertices, then the
// indexes into them. Mode 0 shades across, 1 downwards, and 2 fills triangles.
emfwriter::Payload gradient(std::uint32_t mode, const std::vector<std::pair<QPoint, QRgb>>& vertices,
                            const std::vector<std::uint32_t>& indexes)
{
    emfwriter::Payload p;
    // Triangles take three indexes and rectangles two, so six indexes in mode 2 are counted as two
    // shapes. The number of indexes must be a multiple of this.
    const std::size_t corners = mode == 2 ? 3 : 2;
    p.rect(0, 0, -1, -1).u32(std::uint32_t(vertices.size())).u32(std::uint32_t(indexes.size() / corners)).u32(mode);
    // Vertex colours have 16 bits per channel with the 8-bit value in the high byte, so 0xFF is
    // written as 0xFF00. The last word is alpha.
    for (const auto& [point, color] : vertices)
        p.i32(point.x()).i32(point.y()).u16(std::uint16_t(qRed(color) << 8)).u16(std::uint16_t(qGreen(color) << 8))
            .u16(std::uint16_t(qBlue(color) << 8)).u16(0);
    for (std::uint32_t i : indexes)
        p.u32(i);
    return p;
}

TEST(Gradients, RectanglesAndTrianglesShadeBetweenTheirColours)
{
    auto w = pageWriter();
    w.record(kEmrGradientFill, gradient(0, {{{10, 10}, kRed}, {{90, 30}, kBlue}}, {0, 1}));
    w.record(kEmrGradientFill, gradient(1, {{{10, 40}, kGreen}, {{30, 90}, kWhite}}, {0, 1}));
    // The right angle is at 40,40 and both legs are 50 long, so a point's green and blue weights
    // are its distances from that corner divided by 50.
    w.record(kEmrGradientFill, gradient(2, {{{40, 40}, kRed}, {{90, 40}, kGreen}, {{40, 90}, kBlue}}, {0, 1, 2}));
    const Played played = play(w);
    auto near = [&](int x, int y, QRgb expected, int tolerance) {
        const QRgb got = rgbAt(played.image, x, y);
        EXPECT_NEAR(qRed(got), qRed(expected), tolerance) << x << "," << y;
        EXPECT_NEAR(qGreen(got), qGreen(expected), tolerance) << x << "," << y;
        EXPECT_NEAR(qBlue(got), qBlue(expected), tolerance) << x << "," << y;
    };
    // The ramps get a wide tolerance, since the samples are pixels near an end or the middle and
    // not exactly on it. The triangle's points below are worked out at pixel centres and held more
    // tightly.
    near(10, 20, kRed, 8);
    near(89, 20, kBlue, 8);
    near(50, 20, qRgb(128, 0, 128), 8);
    near(20, 40, kGreen, 8);
    near(20, 65, qRgb(128, 255, 128), 8);
    near(41, 41, qRgb(240, 8, 8), 3); // pixel centres, 1.5 px from two edges
    // The centre 88.5,41.5 gives green 48.5 / 50 = 0.97 and blue 1.5 / 50 = 0.03, hence 247 and 8,
    // with no red left.
    near(88, 41, qRgb(0, 247, 8), 3);
    near(41, 88, qRgb(0, 8, 247), 3);
    near(60, 60, qRgb(46, 105, 105), 6); // inside: weights 0.18, 0.41, 0.41
    EXPECT_EQ(rgbAt(played.image, 80, 80), kWhite); // beyond the hypotenuse
}

// A slanted quad as two triangles, across a page wide enough for the shading to drift if
// it were summed badly: every pixel whose centre lies inside takes its triangle's mix at the
// centre (to a level), the pixels along the shared edge are painted by one or the other, and
// none outside is.
TEST(Gradients, TrianglesShadeEveryPixelAtItsCentre)
{
    // Logical corners on the 100 x 100 reference page, drawn four and three times as large.
    const QPoint logical[] = {{1, 1}, {99, 7}, {97, 98}, {3, 94}};
    // The corners on the output, which the weights below are worked out from. The factors match
    // the 400 by 300 size given to play.
    QPointF corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = QPointF(4.0 * logical[i].x(), 3.0 * logical[i].y());
    const QRgb colours[] = {qRgb(250, 10, 0), qRgb(0, 240, 30), qRgb(20, 0, 255), qRgb(128, 128, 128)};
    // Both triangles contain the diagonal from corner 0 to corner 2. The index list in the record
    // repeats these triples, so the two must be changed together.
    const std::uint32_t shapes[][3] = {{0, 1, 2}, {0, 2, 3}};
    std::vector<std::pair<QPoint, QRgb>> vertices;
    for (int i = 0; i < 4; ++i)
        vertices.push_back({logical[i], colours[i]});
    auto w = pageWriter();
    w.record(kEmrGradientFill, gradient(2, vertices, {0, 1, 2, 0, 2, 3}));
    const QSize size(400, 300);
    const Played played = play(w, size);
    // The weights of a pixel centre in a triangle (all >= 0 inside).
    auto weights = [&](const std::uint32_t (&t)[3], QPointF p) {
        const QPointF a = corners[t[0]], b = corners[t[1]], c = corners[t[2]];
        // Twice the signed area. Dividing by it cancels the sign, so the weights come out the same
        // for either winding of the corners.
        const double area = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
        const double w1 = ((p.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (p.y() - a.y())) / area;
        const double w2 = ((b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y())) / area;
        // At corner a both other weights are 0 and the result is 1, 0, 0. A negative weight means
        // the point is beyond the side opposite that corner.
        return std::array<double, 3>{1 - w1 - w2, w1, w2};
    };
    // Rounding can put a centre that lies on an edge slightly to either side, so weights this
    // small count as on the edge.
    constexpr double kOnEdge = 1e-9;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb got = rgbAt(played.image, x, y);
            bool nearAny = false;
            for (const auto& t : shapes) {
                const std::array<double, 3> wt = weights(t, QPointF(x + 0.5, y + 0.5));
                const double least = std::min({wt[0], wt[1], wt[2]});
                // True for centres inside a triangle or on its edge; such a pixel has to be
                // painted by somebody.
                nearAny |= least >= -kOnEdge;
                // On the shared edge either triangle may own the pixel, so its exact mix is
                // checked only strictly inside.
                if (least <= kOnEdge)
                    continue;
                auto mix = [&](int (*channel)(QRgb)) {
                    return wt[0] * channel(colours[t[0]]) + wt[1] * channel(colours[t[1]])
                        + wt[2] * channel(colours[t[2]]);
                };
                // ASSERT stops at the first wrong pixel; a systematic drift would otherwise report
                // a large part of 120,000 pixels.
                ASSERT_NEAR(qRed(got), mix(qRed), 1.0) << x << "," << y;
                ASSERT_NEAR(qGreen(got), mix(qGreen), 1.0) << x << "," << y;
                ASSERT_NEAR(qBlue(got), mix(qBlue), 1.0) << x << "," << y;
            }
            if (nearAny)
                ASSERT_NE(got, kWhite) << "a gap at " << x << "," << y;
            else
                ASSERT_EQ(got, kWhite) << "outside at " << x << "," << y;
        }
}

TEST(Gradients, TurnWithTheWorldTransform)
{
    auto w = pageWriter();
    // Sends x,y to 100 - y,x, so the rectangle 10 to 90 by 10 to 30 lands at x 70 to 90 and y 10
    // to 90.
    w.setWorldTransform(0, 1, -1, 0, 100, 0); // a quarter turn
    w.record(kEmrGradientFill, gradient(0, {{{10, 10}, kRed}, {{90, 30}, kBlue}}, {0, 1}));
    const Played played = play(w);
    // The horizontal ramp now runs down the page.
    EXPECT_GT(qRed(played.image.pixel(80, 12)), 230);
    // At y = 88 the ramp is about 98 percent through, so blue is well over the bound. The loose
    // limit tests the direction of the shading, not its exact levels.
    EXPECT_GT(qBlue(played.image.pixel(80, 88)), 230);
    EXPECT_EQ(rgbAt(played.image, 50, 50), kWhite);
}

TEST(Regions, FillFramePaintAndInvert)
{
    auto w = pageWriter();
    // Created but never selected: fillRgn and frameRgn name their brush by handle, while paintRgn
    // uses the selected blue one. The two colours show which was taken.
    w.createBrush(2, 0, ref(kRed));
    selectSolidBrush(w, 1, kBlue);
    w.fillRgn(2, {QRect(10, 10, 20, 20)});
    // The rectangles join into an L. At 52,28 the frame follows the step where the upper part
    // overhangs the lower, and 45,35 is the unpainted inside of the lower part.
    w.frameRgn(2, 2, 2, {QRect(40, 10, 20, 20), QRect(40, 30, 10, 10)});
    w.paintRgn({QRect(10, 50, 20, 20)});
    // Gives the inversion two different backgrounds: black on the left half, which turns white,
    // and the white page on the right, which turns black.
    bitBlt(w, QRect(40, 50, 10, 20), emf::rop::kBlackness);
    w.invertRgn({QRect(40, 50, 20, 20)});
    const Played played = play(w);
    EXPECT_EQ(played.stats.malformed, 0);
    expectSamples(played.image, {{10, 10, kRed}, {29, 29, kRed}, {30, 30, kWhite},   // fill
                                 {40, 15, kRed}, {41, 15, kRed}, {42, 15, kWhite},     // frame, 2 px inside
                                 {59, 20, kRed}, {52, 28, kRed}, {49, 35, kRed},       // ... of their union
                                 {45, 38, kRed}, {45, 35, kWhite}, {52, 35, kWhite},
                                 {20, 60, kBlue},                                      // paint
                                 {45, 60, kWhite}, {55, 60, kBlack}});                 // invert
}

// Rectangles in any order, overlapping, are one region; it is painted inside the clip only,
// and a frame runs round the region, not round each rectangle.
TEST(Regions, PaintTheUnionOfTheirRectanglesInsideTheClip)
{
    auto w = pageWriter();
    w.createBrush(2, 0, ref(kRed));
    // The clip ends before x = 50, though the first rectangle below reaches 59. Hence red at 45
    // and white at 50.
    w.intersectClipRect(0, 0, 50, 100);
    w.fillRgn(2, {QRect(30, 10, 30, 10), QRect(10, 10, 30, 10), QRect(20, 15, 10, 20)});
    // The union spans x 10 to 39. The side of one rectangle at x = 20 and of the other at x = 29
    // lie inside it, so they must not be framed.
    w.frameRgn(2, 1, 1, {QRect(10, 60, 20, 20), QRect(20, 60, 20, 20)});
    const Played played = play(w);
    expectSamples(played.image, {{10, 10, kRed}, {45, 19, kRed}, {50, 12, kWhite},   // cut by the clip
                                 {25, 34, kRed}, {25, 35, kWhite}, {9, 10, kWhite},
                                 {10, 70, kRed}, {39, 70, kRed}, {25, 60, kRed},      // the frame of the union
                                 {20, 70, kWhite}, {29, 70, kWhite}, {25, 79, kRed}});
}

TEST(Regions, RegionDataIsCheckedAgainstTheRecord)
{
    auto w = pageWriter();
    // The region itself is well formed, so the size claimed in front of it is what must cause the
    // rejection.
    emfwriter::Payload data = emfwriter::regionData({QRect(10, 10, 20, 20)});
    emfwriter::Payload p;
    p.rect(0, 0, 0, 0).u32(std::uint32_t(data.size() + 64)).bytes(data.data()); // claims more than it has
    w.record(kEmrPaintRgn, p);
    const Played played = play(w);
    EXPECT_EQ(played.stats.malformed, 1);
    EXPECT_EQ(rgbAt(played.image, 15, 15), kWhite);
}

TEST(Pixels, SetPixelVAndFloodFills)
{
    auto w = pageWriter();
    // The payload is the position followed by the colour, with red in the low byte.
    w.record(kEmrSetPixelV, {5, 5, std::int32_t(ref(kRed))});
    // A black square outline, filled to its border, and a green area filled by its surface.
    w.createPen(2, 0, 1, ref(kBlack));
    w.selectObject(2);
    // Keeps the square hollow, so that the flood fill and not the rectangle colours its inside.
    w.selectObject(0x80000005); // NULL_BRUSH
    w.rectangle(20, 20, 60, 60);
    selectSolidBrush(w, 1, kYellow);
    // The last value picks how the colour is used: with 0 the fill spreads until it meets that
    // colour, here the black outline.
    w.record(kEmrExtFloodFill, {40, 40, std::int32_t(ref(kBlack)), 0});
    selectSolidBrush(w, 3, kGreen);
    bitBlt(w, QRect(70, 70, 20, 20), emf::rop::kPatCopy);
    selectSolidBrush(w, 4, kBlue);
    // With 1 the fill spreads over connected pixels of the given colour, so it ends at the white
    // around the green square.
    w.record(kEmrExtFloodFill, {75, 75, std::int32_t(ref(kGreen)), 1});
    const Played played = play(w);
    expectSamples(played.image, {{5, 5, kRed}, {6, 5, kWhite}, {40, 40, kYellow}, {22, 22, kYellow},
                                 {10, 40, kWhite}, {65, 40, kWhite}, {80, 80, kBlue}, {95, 95, kWhite}});
}

// Fills remember the areas they paint until something else is drawn, and answer later fills
// from inside them without searching the page again: a page of fills over the same areas
// comes out exactly as when every fill searches afresh (a SetPixelV off the page between the
// fills makes them forget).
TEST(Pixels, RepeatedFloodFillsPaintWhatFreshOnesDo)
{
    // Draws the same page twice over, differing only in the extra SetPixelV records. Those lie at
    // -50,-50, outside the page, so they change no pixel themselves.
    auto page = [](bool forgetBetween) {
        auto w = pageWriter();
        w.createPen(2, 0, 1, ref(kBlack));
        w.selectObject(2);
        w.selectObject(0x80000005); // NULL_BRUSH
        w.rectangle(20, 20, 60, 60);
        // A wider pen for the second outline gives the fills another closed area, apart from the
        // square.
        w.createPen(3, 0, 3, ref(kBlack));
        w.selectObject(3);
        w.ellipse(65, 10, 95, 50);
        struct Fill {
            int brushStyle;
            QRgb color;
            int hatch;
            int x, y;
            QRgb test;
            int mode; // 0: to the border colour, 1: over the surface colour
        };
        // The order matters, since surface fills name the colour an earlier fill left: yellow at
        // 41,41 after the yellow fill, green at 5,5 after the green one. Inserting or moving an
        // entry can make later ones do nothing.
        const Fill fills[] = {
            {0, kYellow, 0, 40, 40, kBlack, 0}, {0, kBlue, 0, 5, 5, kBlack, 0},
            {0, kYellow, 0, 40, 40, kBlack, 0}, // the same again: nothing changes
            {0, kGreen, 0, 41, 41, kYellow, 1}, {0, kRed, 0, 40, 40, kBlack, 0},
            {0, kRed, 0, 80, 30, kWhite, 1},    {0, kBlue, 0, 80, 30, kRed, 1},
            {2, kBlue, 5, 40, 40, kBlack, 0},   {2, kBlue, 5, 40, 40, kBlack, 0}, // opaque hatch, twice
            {0, kRed, 0, 41, 40, kWhite, 1},    // between the hatch's lines only
            {0, kGreen, 0, 5, 5, kBlack, 0},    {0, kYellow, 0, 5, 5, kGreen, 1},
            {0, kGreen, 0, 80, 30, kWhite, 0}, // past the ellipse's outline, which stopped the others
        };
        int index = 10;
        for (const Fill& f : fills) {
            w.createBrush(index, f.brushStyle, ref(f.color), f.hatch);
            // Handles count up from 10, clear of the two pens, and the value left after the loop
            // is free for the hatch brush further down.
            w.selectObject(std::uint32_t(index++));
            w.record(kEmrExtFloodFill, {f.x, f.y, std::int32_t(ref(f.test)), f.mode});
            if (forgetBetween)
                w.record(kEmrSetPixelV, {-50, -50, std::int32_t(ref(kRed))});
        }
        // Under a clip that cuts the area, then a transparent hatch over all of it.
        w.intersectClipRect(0, 0, 30, 100);
        // Filled with the brush the loop selected last. The clip lets through just x below 30, so
        // what is painted is smaller than the area a search without the clip would find.
        w.record(kEmrExtFloodFill, {5, 5, std::int32_t(ref(kBlack)), 0});
        w.record(kEmrExtFloodFill, {5, 5, std::int32_t(ref(kBlack)), 0});
        w.record(75, {0, 5}); // the clip reset: EMR_EXTSELECTCLIPRGN, RGN_COPY, no region
        // Mode 1 is transparent: the gaps between hatch lines keep what was there, so the filled
        // area is left in two colours.
        w.setBkMode(1);
        w.createBrush(index, 2, ref(kRed), 4);
        w.selectObject(std::uint32_t(index));
        // Repeating a hatch that leaves gaps starts each fill on pixels the previous one only
        // partly changed.
        for (int i = 0; i < 3; ++i) {
            w.record(kEmrExtFloodFill, {5, 5, std::int32_t(ref(kBlack)), 0});
            if (forgetBetween)
                w.record(kEmrSetPixelV, {-50, -50, std::int32_t(ref(kRed))});
        }
        return play(w).image;
    };
    const QImage remembered = page(false);
    const QImage fresh = page(true);
    // The fresh page is held against fixed colours first; otherwise two equally wrong pages would
    // pass the comparison below.
    expectSamples(fresh, {{43, 39, kRed}, {50, 50, kBlue}, {80, 30, kGreen}, {10, 10, kGreen}, {12, 12, kRed}});
    EXPECT_EQ(testsupport::largestChannelDifference(remembered, fresh), 0);
}

TEST(PatternBrushes, DibPatternsTileInOutputPixels)
{
    auto w = pageWriter();
    patternBrush(w, kEmrCreateDibPatternBrushPt, 3, quadrants());
    w.selectObject(3);
    w.selectObject(kNullPen);
    // The fill covers pixels 0 to 19. Tiles are 2 by 2, so the parity of x and y picks the colour:
    // 10,10 is red like 0,0, and 13,11 is yellow like 1,1.
    w.rectangle(0, 0, 21, 21);
    const Played played = play(w);
    expectSamples(played.image, {{0, 0, kRed}, {1, 0, kGreen}, {0, 1, kBlue}, {1, 1, kYellow}, {10, 10, kRed}, {13, 11, kYellow}});
}

TEST(Palettes, PaletteIndexColourTablesUseTheSelectedPalette)
{
    // The bitmap gets no colours of its own; the table appended next takes their place.
    Dib dib = indexedDib(8, {}, {{0, 1}}, false, 2);
    dib.info.append(QByteArray::fromHex("01000d00")); // entries 1 and 13 of the palette
    // Usage 1 says the table holds 16-bit palette indexes, low byte first, in place of colours.
    dib.usage = 1;
    auto w = pageWriter();
    // The default palette's twenty static colours, then a palette of the metafile's own.
    stretchDiBits(w, QRect(10, 30, 20, 10), QRect(0, 0, 2, 1), emf::rop::kSrcCopy, dib);
    w.createBrush(5, 0, 0); // reserves the handle
    // The palette has two entries, green and blue. Index 1 therefore becomes blue, and index 13
    // lies past the end and comes out black.
    w.record(kEmrCreatePalette, emfwriter::Payload().u32(5).u16(0x300).u16(2).u32(ref(kGreen)).u32(ref(kBlue)));
    w.record(kEmrSelectPalette, {5});
    // The same bitmap as before, so the difference between the two strips comes from the selected
    // palette alone.
    stretchDiBits(w, QRect(10, 10, 20, 10), QRect(0, 0, 2, 1), emf::rop::kSrcCopy, dib);
    const Played played = play(w);
    expectSamples(played.image, {{12, 32, qRgb(128, 0, 0) & 0xFFFFFF}, {27, 32, kRed}, {12, 12, kBlue}, {27, 12, kBlack}});
}

// SetPaletteEntries and ResizePalette change the palette object itself, as GDI's do: a state
// saved before the change and restored after it holds the changed palette. Entries a resize
// adds are black, and entries past the palette's end are not set.
TEST(Palettes, ChangesReachEveryStateThatHoldsThePalette)
{
    constexpr std::uint32_t kEmrSetPaletteEntries = 50, kEmrResizePalette = 51;
    // A top byte of 1 marks a colour value as an index into the selected palette.
    auto paletteIndex = [](int i) { return 0x01000000u | std::uint32_t(i); };
    auto w = pageWriter();
    w.createBrush(5, 0, 0); // reserves the handle
    w.record(kEmrCreatePalette, emfwriter::Payload().u32(5).u16(0x300).u16(3).u32(ref(kGreen)).u32(ref(kBlue)).u32(ref(kGreen)));
    w.record(kEmrSelectPalette, {5});
    w.selectObject(kNullPen);
    w.saveDc();
    // Palette 5, starting at entry 1, one entry: blue becomes red between the save and the
    // restore. A restore that brought back an old copy would paint the first rectangle blue.
    w.record(kEmrSetPaletteEntries, emfwriter::Payload().u32(5).u32(1).u32(1).u32(ref(kRed)));
    w.restoreDc(-1);
    w.createBrush(6, 0, paletteIndex(1));
    w.selectObject(6);
    w.rectangle(0, 0, 20, 20);
    // Shrinking to one entry drops entries 1 and 2, and growing again must not bring them back.
    // That is why entry 1 is black in the second rectangle.
    w.record(kEmrResizePalette, {5, 1});
    w.record(kEmrResizePalette, {5, 3});
    // Two colours from entry 2 on, in a palette of three: the first sets entry 2, the second falls
    // past the end.
    w.record(kEmrSetPaletteEntries, emfwriter::Payload().u32(5).u32(2).u32(2).u32(ref(kYellow)).u32(ref(kYellow)));
    w.createBrush(7, 0, paletteIndex(1));
    w.selectObject(7);
    w.rectangle(20, 0, 40, 20);
    w.createBrush(8, 0, paletteIndex(2));
    w.selectObject(8);
    w.rectangle(40, 0, 60, 20);
    // Entry 0 was never changed or cut off, so it still has the green it was created with.
    w.createBrush(9, 0, paletteIndex(0));
    w.selectObject(9);
    w.rectangle(60, 0, 80, 20);
    const Played played = play(w);
    expectSamples(played.image, {{10, 10, kRed}, {30, 10, kBlack}, {50, 10, kYellow}, {70, 10, kGreen}});
}

} // namespace
