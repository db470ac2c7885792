// The world transform and its changes, the page transform in every unit, Save and Restore,
// and containers.

#include "PlusPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace plustest;

namespace {

using Step = std::function<void(PlusWriter&)>;

struct TransformCase {
    const char* name;
    Step transform;
    QRect bounds; // where a unit square at 10,10 lands... or the shape the case draws

    friend void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }
};

class WorldTransform : public testing::TestWithParam<TransformCase> {};

// A 10 x 10 square at 10,10 through the transform.
TEST_P(WorldTransform, MovesWhatIsDrawnAfterIt)
{
    PlusPage page;
    GetParam().transform(page.plus());
    page.fill({10, 10, 10, 10});
    EXPECT_EQ(inkBounds(page.render()), GetParam().bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Records, WorldTransform,
    testing::Values(
        TransformCase{"set", [](PlusWriter& w) { w.setWorldTransform({1, 0, 0, 1, 30, 5}); }, QRect(40, 15, 10, 10)},
        TransformCase{"resetAfterSet",
                      [](PlusWriter& w) {
                          w.setWorldTransform({1, 0, 0, 1, 30, 5});
                          w.resetWorldTransform();
                      },
                      QRect(10, 10, 10, 10)},
        // By default a change applies before the transform in force: scaled, then moved.
        TransformCase{"scaleBeforeTranslate",
                      [](PlusWriter& w) {
                          w.translateWorldTransform(30, 0);
                          w.scaleWorldTransform(2, 2);
                      },
                      QRect(50, 20, 20, 20)},
        // Post-multiplied: moved, then scaled.
        TransformCase{"scaleAfterTranslate",
                      [](PlusWriter& w) {
                          w.translateWorldTransform(30, 0);
                          w.scaleWorldTransform(2, 2, true);
                      },
                      QRect(80, 20, 20, 20)},
        TransformCase{"multiply", [](PlusWriter& w) { w.multiplyWorldTransform({3, 0, 0, 1, 0, 0}); },
                      QRect(30, 10, 30, 10)},
        // A quarter turn clockwise takes 10,10 .. 20,20 to -20,10 .. -10,20.
        TransformCase{"rotate",
                      [](PlusWriter& w) {
                          w.translateWorldTransform(50, 0);
                          w.rotateWorldTransform(90);
                      },
                      QRect(30, 10, 10, 10)}),
    [](const testing::TestParamInfo<TransformCase>& info) { return info.param.name; });

struct UnitCase {
    const char* name;
    int unit;
    float scale;
    int pixels; // how wide one unit is

    friend void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }
};

class PageUnit : public testing::TestWithParam<UnitCase> {};

// The page is at 100 dpi; a page of a video display (the writer's header) has pixel display
// units.
TEST_P(PageUnit, ScalesByTheUnitAtTheHeadersResolution)
{
    PlusPage page;
    page.plus().setPageTransform(GetParam().unit, GetParam().scale);
    page.fill({0, 0, 1, 1});
    EXPECT_EQ(inkBounds(page.render()).width(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Units, PageUnit,
                         testing::Values(UnitCase{"pixel", kUnitPixel, 7, 7}, UnitCase{"point", kUnitPoint, 36, 50},
                                         UnitCase{"inch", kUnitInch, 0.5f, 50}, UnitCase{"document", kUnitDocument, 30, 10},
                                         UnitCase{"millimetre", kUnitMillimeter, 2.54f, 10},
                                         UnitCase{"display", kUnitDisplay, 20, 20}),
                         [](const testing::TestParamInfo<UnitCase>& info) { return info.param.name; });

TEST(GraphicsState, RestoreBringsBackTheSavedTransform)
{
    PlusPage page;
    page.plus().setWorldTransform({1, 0, 0, 1, 40, 0});
    page.plus().save(7);
    page.plus().setWorldTransform({1, 0, 0, 1, 0, 60});
    page.plus().save(8);
    page.plus().restore(7); // also ends what was saved after 7
    page.fill({10, 10, 10, 10});
    page.plus().restore(8); // gone: ignored
    page.fill({10, 30, 10, 10});
    EXPECT_EQ(inkBounds(page.render()), QRect(50, 10, 10, 30));
}

TEST(Container, MapsItsSourceRectangleOntoItsDestinationAndEndsWhereItBegan)
{
    PlusPage page;
    page.plus().translateWorldTransform(10, 0);
    page.plus().beginContainer(kUnitPixel, {20, 20, 40, 40}, {0, 0, 10, 10}, 1);
    page.plus().setWorldTransform({1, 0, 0, 1, 0, 0}); // inside, the world starts afresh
    page.fill({0, 0, 5, 5});
    page.plus().endContainer(1);
    page.fill({80, 80, 5, 5});
    const QImage image = page.render();
    EXPECT_EQ(inkBounds(image), QRect(30, 20, 65, 65));
    EXPECT_TRUE(ink(image, 30, 20));
    EXPECT_TRUE(ink(image, 49, 39));
    EXPECT_FALSE(ink(image, 51, 41));
    EXPECT_TRUE(ink(image, 90, 80));
}

TEST(Container, StartsWithDefaultPropertiesInsideTheClipOutside)
{
    PlusPage page;
    page.plus().property(type::SetAntiAliasMode, 0x0001);
    page.plus().setClipRect(kReplace, {0, 0, 50, 100});
    page.plus().beginContainerNoParams(3);
    page.plus().resetClip();                    // the container's own clip; the outer one holds
    page.plus().fillEllipse(PlusBrush::color(kOpaqueBlack), {10, 10, 80, 80});
    page.plus().endContainer(3);
    const QImage image = page.render();
    EXPECT_FALSE(ink(image, 60, 50));
    // Antialiasing was switched on outside; inside it is off again: no grey edge pixels.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const int g = qGray(image.pixel(x, y));
            ASSERT_TRUE(g == 0 || g == 255) << x << "," << y;
        }
}

} // namespace
