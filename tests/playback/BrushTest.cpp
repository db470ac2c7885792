// Brushes: the six hatch styles with their orientation, the background behind a hatch, and
// the null brush.

#include "PageFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <vector>

using namespace playbacktest;

namespace {

struct HatchCase {
    int hatch;
    const char* name;
    // The line families of the pattern: a pixel lies on a line of a family where the key has
    // that line's value (0 to 7, one line every eight pixels).
    std::vector<int (*)(int, int)> families;

    friend void PrintTo(const HatchCase& c, std::ostream* os) { *os << c.name; }
};

int row(int, int y) { return y % 8; }
int column(int x, int) { return x % 8; }
int falling(int x, int y) { return ((x - y) % 8 + 8) % 8; } // "\": down from left to right
int rising(int x, int y) { return (x + y) % 8; }            // "/": up from left to right

class Hatch : public testing::TestWithParam<HatchCase> {};

// The ink is exactly one line of each family, repeated every eight pixels over the page.
TEST_P(Hatch, DrawsItsLinesEveryEightPixels)
{
    Page page(64, 64);
    page.w().setBkMode(gdi::TRANSPARENT);
    page.nullPen();
    page.brush(gdi::BS_HATCHED, kBlack, GetParam().hatch);
    page.fillPage();
    const QImage image = page.render();

    const auto& families = GetParam().families;
    const int combinations = families.size() == 1 ? 8 : 64;
    bool matched = false;
    for (int phases = 0; phases < combinations && !matched; ++phases) {
        bool same = true;
        for (int y = 0; y < 64 && same; ++y)
            for (int x = 0; x < 64 && same; ++x) {
                bool onLine = false;
                for (std::size_t f = 0; f < families.size(); ++f)
                    onLine |= families[f](x, y) == (phases >> (3 * f)) % 8;
                same = onLine == ink(image, x, y);
            }
        matched = same;
    }
    EXPECT_TRUE(matched) << "not a " << GetParam().name << " hatch";
}

INSTANTIATE_TEST_SUITE_P(Styles, Hatch,
                         testing::Values(HatchCase{gdi::HS_HORIZONTAL, "horizontal", {row}},
                                         HatchCase{gdi::HS_VERTICAL, "vertical", {column}},
                                         HatchCase{gdi::HS_FDIAGONAL, "forwardDiagonal", {falling}},
                                         HatchCase{gdi::HS_BDIAGONAL, "backwardDiagonal", {rising}},
                                         HatchCase{gdi::HS_CROSS, "cross", {row, column}},
                                         HatchCase{gdi::HS_DIAGCROSS, "diagonalCross", {falling, rising}}),
                         [](const testing::TestParamInfo<HatchCase>& info) { return info.param.name; });

// An opaque background paints the gaps of a hatch in the background colour; a transparent one
// leaves what was there.
TEST(HatchBackground, OpaqueGapsTakeTheBackgroundColour)
{
    for (int mode : {gdi::OPAQUE, gdi::TRANSPARENT}) {
        Page page(32, 32);
        page.w().setBkMode(mode);
        page.w().setBkColor(kRed);
        page.nullPen();
        page.brush(gdi::BS_HATCHED, kBlue, gdi::HS_HORIZONTAL);
        page.fillPage();
        const QImage image = page.render();
        std::set<QRgb> colours;
        for (int y = 0; y < 8; ++y)
            colours.insert(image.pixel(5, y));
        const std::set<QRgb> expected = mode == gdi::OPAQUE ? std::set<QRgb>{qRgb(0, 0, 255), qRgb(255, 0, 0)}
                                                            : std::set<QRgb>{qRgb(0, 0, 255), qRgb(255, 255, 255)};
        EXPECT_EQ(colours, expected) << mode;
    }
}

TEST(NullBrush, LeavesTheInteriorAlone)
{
    Page page;
    page.w().setBkColor(kRed); // what an opaque hatch would paint
    page.pen(gdi::PS_SOLID, 0);
    page.brush(gdi::BS_NULL);
    page.w().rectangle(10, 10, 90, 90);
    const QImage image = page.render();
    EXPECT_TRUE(ink(image, 10, 50));
    EXPECT_TRUE(white(image, 50, 50));
}

} // namespace

namespace {

// The DC pen and brush are stock objects with colours no record changes: black and white.
TEST(StockObjects, DcPenIsBlackDcBrushWhite)
{
    constexpr std::uint32_t kDcBrush = 0x80000012, kDcPen = 0x80000013;
    Page page;
    page.fillOnly(kRed);
    page.fillPage();
    page.w().selectObject(kDcBrush);
    page.w().selectObject(kDcPen);
    page.w().rectangle(20, 20, 80, 80);
    const QImage image = page.render();
    EXPECT_EQ(image.pixel(20, 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
}

} // namespace
