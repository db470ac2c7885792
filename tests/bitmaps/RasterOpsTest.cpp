/*
 * Checks the arithmetic of the raster operations bit by bit, then the row code that applies them
 * to images. The first tests feed apply() three constants whose low bytes run through all eight
 * combinations of pattern, source and destination bits, so a single call shows a whole truth
 * table. The row tests at the end take apply() as the expected value of each pixel, so when both
 * kinds fail, start with the truth table test. The tests share nothing but the constants and the
 * formula type, and can run in any order.
 */
#include "playback/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using emf::rop::apply;
using Formula = std::function<std::uint32_t(std::uint32_t p, std::uint32_t s, std::uint32_t d)>;

// Pixels whose bits cover every combination of pattern, source and destination bits.
constexpr std::uint32_t kP = 0xF0F0F0, kS = 0xCCCCCC, kD = 0xAAAAAA;
// The constants have a zero top byte, which an inverting formula such as ~s turns into 0xFF. The
// mask keeps the comparison to the 24 colour bits.
constexpr std::uint32_t kMask = 0xFFFFFF;

struct NamedOp {
    const char* name;
    std::uint32_t code;
    Formula formula;
};

TEST(RasterOps, NamedTernaryOperations)
{
    // The last two operations select. DSPDxax gives p where s is 1 and d elsewhere: over the
    // constants each byte is (0xF0 & 0xCC) | (0xAA & 0x33) = 0xE2, the same byte that stands in
    // bits 16 to 23 of its code. PSDPxax gives d where s is 1 and p elsewhere, which is 0xB8.
    const std::vector<NamedOp> ops = {
        {"SRCCOPY", emf::rop::kSrcCopy, [](auto, auto s, auto) { return s; }},
        {"SRCPAINT", emf::rop::kSrcPaint, [](auto, auto s, auto d) { return s | d; }},
        {"SRCAND", emf::rop::kSrcAnd, [](auto, auto s, auto d) { return s & d; }},
        {"SRCINVERT", emf::rop::kSrcInvert, [](auto, auto s, auto d) { return s ^ d; }},
        {"SRCERASE", emf::rop::kSrcErase, [](auto, auto s, auto d) { return s & ~d; }},
        {"NOTSRCCOPY", emf::rop::kNotSrcCopy, [](auto, auto s, auto) { return ~s; }},
        {"NOTSRCERASE", emf::rop::kNotSrcErase, [](auto, auto s, auto d) { return ~(s | d); }},
        {"MERGECOPY", emf::rop::kMergeCopy, [](auto p, auto s, auto) { return p & s; }},
        {"MERGEPAINT", emf::rop::kMergePaint, [](auto, auto s, auto d) { return ~s | d; }},
        {"PATCOPY", emf::rop::kPatCopy, [](auto p, auto, auto) { return p; }},
        {"PATPAINT", emf::rop::kPatPaint, [](auto p, auto s, auto d) { return p | ~s | d; }},
        {"PATINVERT", emf::rop::kPatInvert, [](auto p, auto, auto d) { return p ^ d; }},
        {"DSTINVERT", emf::rop::kDstInvert, [](auto, auto, auto d) { return ~d; }},
        {"BLACKNESS", emf::rop::kBlackness, [](auto, auto, auto) { return 0u; }},
        {"WHITENESS", emf::rop::kWhiteness, [](auto, auto, auto) { return 0xFFFFFFFFu; }},
        {"DSPDxax", 0x00E20746, [](auto p, auto s, auto d) { return ((p ^ d) & s) ^ d; }},
        {"PSDPxax", 0x00B8074A, [](auto p, auto s, auto d) { return ((d ^ p) & s) ^ p; }},
    };
    for (const NamedOp& op : ops) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(apply(emf::rop::index(op.code), kP, kS, kD) & kMask, op.formula(kP, kS, kD) & kMask);
    }
}

TEST(RasterOps, EveryTernaryOperationFollowsItsTruthTable)
{
    // Bit (p << 2 | s << 1 | d) of the operation's index is its result for those input bits.
    for (int op = 0; op < 256; ++op) {
        const std::uint32_t result = apply(std::uint8_t(op), kP, kS, kD);
        for (int bit = 0; bit < 8; ++bit) {
            // With these constants p, s and d are the binary digits of bit itself, so the low byte
            // of the result equals op. For operation 0xE2 and bit 3 they are 0, 1 and 1, which
            // looks up bit 3 of 0xE2, a 0.
            const int p = (kP >> bit) & 1, s = (kS >> bit) & 1, d = (kD >> bit) & 1;
            ASSERT_EQ((result >> bit) & 1, std::uint32_t((op >> (p << 2 | s << 1 | d)) & 1))
                << "operation " << op << ", bit " << bit;
        }
    }
}

TEST(RasterOps, MixModesAsTernaryOperations)
{
    // The pen takes the pattern's place. Mode 7 gives 0xF0 ^ 0xAA = 0x5A in each byte, and 0x5A is
    // also the ternary index: its bits agree wherever just s differs, which is why usesSource must
    // be false.
    const std::vector<std::pair<std::uint32_t, Formula>> modes = {
        {1, [](auto, auto, auto) { return 0u; }},           // R2_BLACK
        {2, [](auto p, auto, auto d) { return ~(p | d); }}, // R2_NOTMERGEPEN
        {3, [](auto p, auto, auto d) { return ~p & d; }},   // R2_MASKNOTPEN
        {4, [](auto p, auto, auto) { return ~p; }},         // R2_NOTCOPYPEN
        {5, [](auto p, auto, auto d) { return p & ~d; }},   // R2_MASKPENNOT
        {6, [](auto, auto, auto d) { return ~d; }},         // R2_NOT
        {7, [](auto p, auto, auto d) { return p ^ d; }},    // R2_XORPEN
        {8, [](auto p, auto, auto d) { return ~(p & d); }}, // R2_NOTMASKPEN
        {9, [](auto p, auto, auto d) { return p & d; }},    // R2_MASKPEN
        {10, [](auto p, auto, auto d) { return ~(p ^ d); }}, // R2_NOTXORPEN
        {11, [](auto, auto, auto d) { return d; }},          // R2_NOP
        {12, [](auto p, auto, auto d) { return ~p | d; }},   // R2_MERGENOTPEN
        {13, [](auto p, auto, auto) { return p; }},          // R2_COPYPEN
        {14, [](auto p, auto, auto d) { return p | ~d; }},   // R2_MERGEPENNOT
        {15, [](auto p, auto, auto d) { return p | d; }},    // R2_MERGEPEN
        {16, [](auto, auto, auto) { return 0xFFFFFFFFu; }},  // R2_WHITE
    };
    for (const auto& [mode, formula] : modes) {
        SCOPED_TRACE(mode);
        const std::uint8_t op = emf::rop::fromRop2(mode);
        EXPECT_FALSE(emf::rop::usesSource(op));
        EXPECT_EQ(apply(op, kP, kS, kD) & kMask, formula(kP, kS, kD) & kMask);
    }
}

TEST(RasterOps, OperandsAnOperationReads)
{
    using namespace emf::rop;
    struct Case {
        std::uint32_t code;
        bool pattern, source, destination;
    };
    // An operand counts as read when changing it alone can change the result. PATPAINT reads all
    // three: it is 0 for p = 0, s = 1, d = 0 and 1 for the other seven combinations, so flipping
    // any one of them from there shows.
    for (const Case& c : {Case{kSrcCopy, false, true, false}, Case{kPatCopy, true, false, false},
                          Case{kDstInvert, false, false, true}, Case{kBlackness, false, false, false},
                          Case{kPatPaint, true, true, true}, Case{kMergeCopy, true, true, false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(usesPattern(index(c.code)), c.pattern);
        EXPECT_EQ(usesSource(index(c.code)), c.source);
        EXPECT_EQ(usesDestination(index(c.code)), c.destination);
    }
}

TEST(RasterOps, CombinesWithinCoverageAndByMask)
{
    // The three pixels are covered under white, uncovered under white, and covered under black, so
    // each outcome appears once. Neither operation reads a source or a pattern, so none is set.
    QImage target(3, 1, QImage::Format_RGB32);
    target.fill(qRgb(0x10, 0x20, 0x30));
    QImage coverage(3, 1, QImage::Format_ARGB32_Premultiplied);
    coverage.setPixel(0, 0, qRgba(0, 0, 0, 255));
    coverage.setPixel(1, 0, qRgba(0, 0, 0, 0));
    coverage.setPixel(2, 0, qRgba(0, 0, 0, 255));
    QImage mask(3, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(255, 255, 255));
    mask.setPixel(2, 0, qRgb(0, 0, 0));
    // The inputs hold pointers to the images, so coverage and mask must live until applyRaster has
    // returned.
    emf::RasterInputs inputs;
    inputs.op = emf::rop::index(emf::rop::kDstInvert); // where the mask is white
    inputs.backgroundOp = 0x00;                        // BLACKNESS where it is black
    inputs.coverage = &coverage;
    inputs.mask = &mask;
    emf::applyRaster(target, target.rect(), inputs);
    EXPECT_EQ(target.pixel(0, 0), qRgb(0xEF, 0xDF, 0xCF));
    EXPECT_EQ(target.pixel(1, 0), qRgb(0x10, 0x20, 0x30)); // not covered
    EXPECT_EQ(target.pixel(2, 0), qRgb(0, 0, 0));
}

// A source row of opaque pixels with a transparent one among them, and a pattern colour:
// every operation lands as apply() gives it on each opaque pixel and leaves the transparent
// one's target alone.
TEST(RasterOps, SourceRowsFollowEveryOperation)
{
    // Eleven is not a multiple of four, and the transparent pixel has opaque ones on both sides,
    // so a mistake about it would show in its neighbours too.
    constexpr int kWidth = 11, kClear = 6;
    QImage source(kWidth, 1, QImage::Format_ARGB32_Premultiplied);
    QImage before(kWidth, 1, QImage::Format_RGB32);
    for (int x = 0; x < kWidth; ++x) {
        // The product stays below 0x01000000 (10 * 0x010203 is 0x0A141E), so the XOR gives each
        // pixel its own colour and never reaches the alpha byte. At alpha 255 a premultiplied
        // colour equals the plain one.
        source.setPixel(x, 0, x == kClear ? 0u : 0xFF000000 | (kS ^ std::uint32_t(x * 0x010203)));
        before.setPixel(x, 0, 0xFF000000 | (kD ^ std::uint32_t(x * 0x030201)));
    }
    for (int op = 0; op < 256; ++op) {
        // Each operation starts from the same destination row; before must stay unchanged because
        // the expected values are read from it.
        QImage target = before;
        emf::RasterInputs inputs;
        inputs.op = std::uint8_t(op);
        inputs.source = &source;
        inputs.patternColor = kP;
        emf::applyRaster(target, target.rect(), inputs);
        for (int x = 0; x < kWidth; ++x) {
            // apply() works on the top byte as well and can clear it, while an RGB32 pixel reads
            // back with alpha 255, so the expected value has its alpha forced.
            const QRgb want = x == kClear ? before.pixel(x, 0)
                                          : 0xFF000000 | apply(std::uint8_t(op), kP, source.pixel(x, 0), before.pixel(x, 0));
            ASSERT_EQ(target.pixel(x, 0), want) << "operation " << op << " at " << x;
        }
    }
}

// A ROP2 layer row: runs of drawn (opaque) and untouched (transparent) pixels of every length
// around four, a blended pixel among drawn ones, and a row that does not end on a multiple of
// four. Every mix mode lands as apply() gives it on each drawn pixel and leaves untouched ones.
TEST(RasterOps, LayerRowsFollowEveryMixMode)
{
    const char* row = "##..####.....###b##.#....######."; // '#' drawn, '.' untouched, 'b' blended
    // The last character is dropped, leaving 31 pixels that end in a drawn run. Counted in fours
    // from the left, the row has one group wholly drawn, one wholly untouched, several mixed, and
    // three pixels left over.
    const int width = int(std::strlen(row)) - 1;
    QImage layer(width, 1, QImage::Format_ARGB32_Premultiplied);
    QImage before(width, 1, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        const QRgb drawn = 0xFF000000 | (kP ^ std::uint32_t(x * 0x010203));
        layer.setPixel(x, 0, row[x] == '#' ? drawn : row[x] == 'b' ? qRgba(0x40, 0x20, 0x10, 0x80) : 0u);
        before.setPixel(x, 0, 0xFF000000 | (kD ^ std::uint32_t(x * 0x030201)));
    }
    for (std::uint32_t mode = 1; mode <= 16; ++mode) {
        QImage target = before;
        emf::RasterInputs inputs;
        inputs.op = emf::rop::fromRop2(mode);
        inputs.pattern = &layer;
        emf::applyRaster(target, target.rect(), inputs);
        for (int x = 0; x < width; ++x) {
            // The blended pixel's own value is not checked here; it is in the row to show that the
            // pixels around it still come out right.
            if (row[x] == 'b')
                continue;
            // The layer is the pattern operand. The operation ignores the source, so 0 stands in
            // for it.
            const QRgb want = row[x] == '.' ? before.pixel(x, 0)
                                            : 0xFF000000 | apply(inputs.op, layer.pixel(x, 0), 0, before.pixel(x, 0));
            ASSERT_EQ(target.pixel(x, 0), want) << "mode " << mode << " at " << x;
        }
    }
}

} // namespace
