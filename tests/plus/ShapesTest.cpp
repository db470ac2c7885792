// The drawing records, each filled or stroked on a small page: where the ink lands.

#include "PlusPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace plustest;
using emfwriter::PlusPoints;

namespace {

// EMF+ objects of different kinds share one table, so the slots must differ: a path written to
// slot 1 would replace the pen that drawPath names.
constexpr int kPen = 1, kPath = 2, kRegion = 3;

struct ShapeCase {
    // Also used as the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // Adds its records to a page that already has the pen in slot kPen; objects other than the pen
    // must be added here, before the record that names them.
    std::function<void(PlusPage&)> draw;
    std::vector<QPoint> inked;
    std::vector<QPoint> blank;

    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class Shape : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shape, PutsItsInkWhereTheRecordSays)
{
    PlusPage page;
    page.pen(kPen, 1);
    GetParam().draw(page);
    const QImage image = page.render();
    // Inked points go through inkNear and blank ones through ink, so a blank point is tested on
    // its own pixel.
    for (const QPoint& p : GetParam().inked)
        EXPECT_TRUE(inkNear(image, p.x(), p.y())) << "no ink at " << p.x() << "," << p.y();
    for (const QPoint& p : GetParam().blank)
        EXPECT_FALSE(ink(image, p.x(), p.y())) << "ink at " << p.x() << "," << p.y();
}

// The form picks how the coordinates are encoded. The fillPath case asks for integers and the
// drawPath case takes the floats, so the same square is read through both encodings.
Payload squarePath(PlusPoints form = PlusPoints::Float)
{
    // A closed square from 20,20 to 80,80: a start, three lines, the last one closing it.
    return PlusWriter::path({{20, 20}, {80, 20}, {80, 80}, {20, 80}}, {0x00, 0x01, 0x01, 0x81}, form);
}

// At namespace scope, so the lambdas below can use it without a capture and stay convertible to
// the case's function type.
const PlusBrush kBlack = PlusBrush::color(kOpaqueBlack);

// Blank points rule out the likely wrong shapes. A rectangle from 10 with width 20 inks column 29
// but not 30. The closed polyline inks (50,50) on its closing diagonal, which the open one must
// leave blank. The Bezier at its middle has y = (50 + 3 * 10 + 3 * 10 + 50) / 8 = 20, so (50,20)
// has ink and the control points' height of 10 has none. The curve from offset 1 runs only from
// (50,20) to (90,80), passing (72,46) instead of the chord's middle at (70,50).
INSTANTIATE_TEST_SUITE_P(
    Records, Shape,
    testing::Values(
        ShapeCase{"fillRects", [](PlusPage& p) { p.plus().fillRects(kBlack, {{10, 10, 20, 20}, {60, 60, 10, 10}}); },
                  {{10, 10}, {29, 29}, {65, 65}}, {{9, 10}, {30, 30}, {45, 45}}},
        ShapeCase{"fillRectsCompressed", [](PlusPage& p) { p.plus().fillRects(kBlack, {{10, 10, 20, 20}}, true); },
                  {{10, 10}, {29, 29}}, {{30, 30}}},
        ShapeCase{"fillPolygonRelativePoints",
                  [](PlusPage& p) { p.plus().fillPolygon(kBlack, {{10, 10}, {90, 10}, {10, 90}}, PlusPoints::Relative); },
                  {{20, 20}, {12, 80}}, {{80, 80}, {60, 60}}},
        ShapeCase{"fillEllipse", [](PlusPage& p) { p.plus().fillEllipse(kBlack, {10, 10, 80, 80}); },
                  {{50, 50}, {50, 12}}, {{13, 13}, {87, 87}}},
        // Angles run clockwise from the x axis: 0 to 90 is the lower right quarter.
        ShapeCase{"fillPie", [](PlusPage& p) { p.plus().fillPie(kBlack, 0, 90, {10, 10, 80, 80}); },
                  {{70, 70}, {52, 85}}, {{30, 30}, {70, 30}, {30, 70}}},
        ShapeCase{"fillPath",
                  [](PlusPage& p) {
                      // The path must be in its slot before fillPath, which carries only the slot
                      // number.
                      p.plus().object(emfwriter::plusobject::kPath, kPath, squarePath(PlusPoints::Integer));
                      p.plus().fillPath(kPath, kBlack);
                  },
                  {{21, 21}, {79, 79}}, {{15, 15}, {85, 50}}},
        ShapeCase{"fillRegionOfTwoRectangles",
                  [](PlusPage& p) {
                      // Both rectangles must show and the space between them must not, which tells
                      // a union from an intersection, empty here, and from a bounding box, which
                      // would cover (50,50).
                      const Payload tree = PlusWriter::regionCombine(2, PlusWriter::regionRect({10, 10, 20, 20}),
                                                                     PlusWriter::regionRect({70, 70, 20, 20}));
                      p.plus().object(emfwriter::plusobject::kRegion, kRegion, PlusWriter::region(tree, 3));
                      p.plus().fillRegion(kRegion, kBlack);
                  },
                  {{15, 15}, {85, 85}}, {{50, 50}}},
        ShapeCase{"fillClosedCurve",
                  [](PlusPage& p) { p.plus().fillClosedCurve(kBlack, 0.5f, {{50, 10}, {90, 50}, {50, 90}, {10, 50}}); },
                  {{50, 50}, {50, 14}}, {{12, 12}, {88, 88}}},
        ShapeCase{"clear", [](PlusPage& p) { p.plus().clear(kOpaqueBlack); }, {{0, 0}, {99, 99}}, {}},
        ShapeCase{"drawRects", [](PlusPage& p) { p.plus().drawRects(kPen, {{10, 10, 80, 80}}); },
                  {{10, 50}, {90, 50}, {50, 10}}, {{50, 50}, {5, 5}}},
        ShapeCase{"drawLinesOpen", [](PlusPage& p) { p.plus().drawLines(kPen, {{10, 10}, {90, 10}, {90, 90}}); },
                  {{50, 10}, {90, 50}}, {{50, 50}}},
        ShapeCase{"drawLinesClosed",
                  [](PlusPage& p) { p.plus().drawLines(kPen, {{10, 10}, {90, 10}, {90, 90}}, true); },
                  {{50, 50}}, {{20, 60}}},
        ShapeCase{"drawEllipse", [](PlusPage& p) { p.plus().drawEllipse(kPen, {10, 10, 80, 80}); },
                  {{10, 50}, {50, 90}}, {{50, 50}}},
        // 180 to 270: from the left of the ellipse up to its top.
        ShapeCase{"drawArc", [](PlusPage& p) { p.plus().drawArc(kPen, 180, 90, {10, 10, 80, 80}); },
                  {{11, 40}, {40, 11}, {22, 22}}, {{90, 50}, {50, 90}, {50, 50}}},
        ShapeCase{"drawPie", [](PlusPage& p) { p.plus().drawPie(kPen, 180, 90, {10, 10, 80, 80}); },
                  {{30, 50}, {50, 30}, {10, 50}}, {{70, 50}, {50, 70}}},
        ShapeCase{"drawPath",
                  [](PlusPage& p) {
                      p.plus().object(emfwriter::plusobject::kPath, kPath, squarePath());
                      // Only the outline is stroked, so the middle of the square stays blank
                      // although the path is closed.
                      p.plus().drawPath(kPath, kPen);
                  },
                  {{20, 50}, {50, 80}}, {{50, 50}}},
        // A curve through the points, not a polyline: it passes the middle point and bulges
        // past the chord there.
        ShapeCase{"drawCurve", [](PlusPage& p) { p.plus().drawCurve(kPen, 0.5f, 0, 2, {{10, 80}, {50, 20}, {90, 80}}); },
                  {{50, 20}}, {{30, 50}, {50, 80}}},
        ShapeCase{"drawCurveSegmentsFromAnOffset",
                  [](PlusPage& p) { p.plus().drawCurve(kPen, 0.5f, 1, 1, {{10, 80}, {50, 20}, {90, 80}}); },
                  {{72, 46}}, {{10, 80}, {20, 65}}},
        ShapeCase{"drawClosedCurve",
                  [](PlusPage& p) { p.plus().drawClosedCurve(kPen, 0.5f, {{50, 10}, {90, 50}, {50, 90}, {10, 50}}); },
                  {{50, 10}, {90, 50}}, {{50, 50}}},
        ShapeCase{"drawBeziers",
                  [](PlusPage& p) { p.plus().drawBeziers(kPen, {{10, 50}, {10, 10}, {90, 10}, {90, 50}}); },
                  {{12, 39}, {50, 20}}, {{50, 50}, {50, 10}}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// A plain test beside the parameterised ones: those run under the name Records/Shape, so the two
// suites don't clash.
TEST(Shape, ARecordNamingAnEmptySlotDrawsNothing)
{
    PlusPage page;
    // Slot 9 is never written. The first record lacks its pen and the second its path, and
    // rendering must still get through both.
    page.plus().drawLines(9, {{10, 10}, {90, 90}});
    page.plus().fillPath(9, PlusBrush::color(kOpaqueBlack));
    // Counts ink over the whole page, as there is no particular place where a stray mark would
    // land.
    EXPECT_EQ(inkCount(page.render()), 0);
}

} // namespace
