// Where logical coordinates land: map modes, window and viewport, the scale records, world
// transforms and SaveDC/RestoreDC. Each case fills the logical rectangle (10, 10)-(19, 19)
// and checks the pixels it covers.

#include "PageFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using namespace playbacktest;

namespace {

struct MappingCase {
    const char* name;
    std::function<void(Page&)> setUp;
    QRect expected; // the pixels the filled rectangle covers

    friend void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }
};

class Mapping : public testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, PlacesTheFilledRectangle)
{
    Page page;
    GetParam().setUp(page);
    page.fillOnly();
    page.w().rectangle(10, 10, 19, 19);
    EXPECT_EQ(inkBounds(page.render()), GetParam().expected);
}

void anisotropic(Page& page, int windowExt, int viewportExt)
{
    page.w().setMapMode(gdi::MM_ANISOTROPIC);
    page.w().setWindowExt(windowExt, windowExt);
    page.w().setViewportExt(viewportExt, viewportExt);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Mapping,
    testing::Values(
        // MM_TEXT: one unit per device pixel; the box's right and bottom edges are inside it,
        // the interior of a pen-less rectangle one pixel short of them.
        MappingCase{"text", [](Page&) {}, QRect(QPoint(10, 10), QPoint(18, 18))},
        MappingCase{"windowOrigin", [](Page& p) { p.w().setWindowOrg(5, -20); }, QRect(QPoint(5, 30), QPoint(13, 38))},
        MappingCase{"viewportOrigin", [](Page& p) { p.w().setViewportOrg(30, 40); },
                    QRect(QPoint(40, 50), QPoint(48, 58))},
        MappingCase{"anisotropicDouble", [](Page& p) { anisotropic(p, 50, 100); }, QRect(QPoint(20, 20), QPoint(37, 37))},
        MappingCase{"anisotropicFlipped",
                    [](Page& p) {
                        p.w().setMapMode(gdi::MM_ANISOTROPIC);
                        p.w().setWindowExt(100, 100);
                        p.w().setViewportExt(100, -100);
                        p.w().setViewportOrg(0, 100);
                    },
                    // y runs up from the bottom edge: the box spans rows 81 to 90.
                    QRect(QPoint(10, 81), QPoint(18, 89))},
        // MM_ISOTROPIC keeps units square: the larger scale gives way to the smaller.
        MappingCase{"isotropic",
                    [](Page& p) {
                        p.w().setMapMode(gdi::MM_ISOTROPIC);
                        p.w().setWindowExt(100, 100);
                        p.w().setViewportExt(200, 100);
                    },
                    QRect(QPoint(10, 10), QPoint(18, 18))},
        // MM_LOMETRIC: 0.1 mm units, y up; on this page a millimetre is a pixel.
        MappingCase{"lometric",
                    [](Page& p) {
                        p.w().setMapMode(gdi::MM_LOMETRIC);
                        p.w().setViewportOrg(0, 50);
                        p.w().setWindowOrg(0, 0);
                    },
                    QRect(QPoint(1, 48), QPoint(1, 48))},
        MappingCase{"scaleViewport",
                    [](Page& p) {
                        anisotropic(p, 100, 100);
                        p.w().record(type::ScaleViewportExtEx, {3, 1, 2, 1}); // x3, x2
                    },
                    QRect(QPoint(30, 20), QPoint(56, 37))},
        MappingCase{"scaleWindow",
                    [](Page& p) {
                        anisotropic(p, 100, 100);
                        p.w().record(type::ScaleWindowExtEx, {1, 2, 1, 2}); // window halved: units double
                    },
                    QRect(QPoint(20, 20), QPoint(37, 37))},
        // The scale records change nothing outside the two scalable modes.
        MappingCase{"scaleIgnoredInText", [](Page& p) { p.w().record(type::ScaleViewportExtEx, {3, 1, 3, 1}); },
                    QRect(QPoint(10, 10), QPoint(18, 18))},
        MappingCase{"worldScale", [](Page& p) { p.w().setWorldTransform(2, 0, 0, 3, 5, 0); },
                    QRect(QPoint(25, 30), QPoint(42, 56))},
        // Left-multiplied transforms act first: scale, then move.
        MappingCase{"worldLeftMultiply",
                    [](Page& p) {
                        p.modifyWorldTransform(1, 0, 0, 1, 10, 0, gdi::MWT_LEFTMULTIPLY);
                        p.modifyWorldTransform(2, 0, 0, 2, 0, 0, gdi::MWT_LEFTMULTIPLY);
                    },
                    QRect(QPoint(30, 20), QPoint(47, 37))},
        // Right-multiplied transforms act last: move, then scale the move too.
        MappingCase{"worldRightMultiply",
                    [](Page& p) {
                        p.modifyWorldTransform(1, 0, 0, 1, 10, 0, gdi::MWT_RIGHTMULTIPLY);
                        p.modifyWorldTransform(2, 0, 0, 2, 0, 0, gdi::MWT_RIGHTMULTIPLY);
                    },
                    QRect(QPoint(40, 20), QPoint(57, 37))},
        MappingCase{"worldIdentity",
                    [](Page& p) {
                        p.w().setWorldTransform(4, 0, 0, 4, 0, 0);
                        p.modifyWorldTransform(0, 0, 0, 0, 0, 0, gdi::MWT_IDENTITY);
                    },
                    QRect(QPoint(10, 10), QPoint(18, 18))},
        // A world transform that would poison every coordinate after it is refused.
        MappingCase{"worldInfinite",
                    [](Page& p) { p.w().setWorldTransform(std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0); },
                    QRect(QPoint(10, 10), QPoint(18, 18))},
        MappingCase{"restoreRelative",
                    [](Page& p) {
                        p.w().saveDc();
                        p.w().setViewportOrg(30, 0);
                        p.w().saveDc();
                        p.w().setViewportOrg(60, 0);
                        p.w().restoreDc(-1);
                    },
                    QRect(QPoint(40, 10), QPoint(48, 18))},
        MappingCase{"restoreAbsolute",
                    [](Page& p) {
                        p.w().saveDc();
                        p.w().setViewportOrg(30, 0);
                        p.w().saveDc();
                        p.w().setViewportOrg(60, 0);
                        p.w().restoreDc(1);
                    },
                    QRect(QPoint(10, 10), QPoint(18, 18))},
        MappingCase{"restoreOutsideStackIgnored",
                    [](Page& p) {
                        p.w().saveDc();
                        p.w().setViewportOrg(30, 0);
                        p.w().restoreDc(-2);
                    },
                    QRect(QPoint(40, 10), QPoint(48, 18))}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

// The picture frame is stretched onto the destination, each axis on its own.
TEST(MappingFrame, StretchesEachAxisOnItsOwn)
{
    Page page;
    page.fillOnly();
    page.w().rectangle(10, 10, 19, 19);
    EXPECT_EQ(inkBounds(page.render(200, 50)), QRect(QPoint(20, 5), QPoint(37, 9)));
}

} // namespace
