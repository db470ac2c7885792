// Figures: boxes of the closed shapes, fill modes, the 16- and 32-bit record forms, the current
// position, arcs and their direction, and geometry far off the page.

#include "PageFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>
#include <functional>

using namespace playbacktest;

namespace {

// --- Boxes ------------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    std::function<void(Page&)> draw; // a shape in the box (20, 30)-(70, 60)
    bool curved;                     // traced a pixel inside the box's right and bottom edges

    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class ShapeBox : public testing::TestWithParam<BoxCase> {};

// A rectangle's right and bottom edges belong to it: a one-pixel outline covers them, its
// interior alone (no pen) ends a pixel short of them. Curved shapes run a pixel further in.
// Curved edges touch the box only at a point, so the interior must reach a pixel in from it.
TEST_P(ShapeBox, CoversItsInclusiveBox)
{
    const int in = GetParam().curved ? 1 : 0;
    const QRect box(QPoint(20, 30), QPoint(70 - in, 60 - in));
    const QRect interior(QPoint(20, 30), QPoint(69 - in, 59 - in));

    Page outlined;
    outlined.outlineOnly();
    GetParam().draw(outlined);
    EXPECT_EQ(inkBounds(outlined.render()), box);

    Page filled;
    filled.fillOnly();
    GetParam().draw(filled);
    const QRect bounds = inkBounds(filled.render());
    EXPECT_TRUE(interior.contains(bounds)) << bounds.left() << "," << bounds.top() << " " << bounds.right() << ","
                                           << bounds.bottom();
    EXPECT_TRUE(bounds.contains(interior.adjusted(1, 1, -1, -1)));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeBox,
    testing::Values(BoxCase{"rectangle", [](Page& p) { p.w().rectangle(20, 30, 70, 60); }, false},
                    BoxCase{"reversedCorners", [](Page& p) { p.w().rectangle(70, 60, 20, 30); }, false},
                    BoxCase{"roundRect", [](Page& p) { p.w().roundRect(20, 30, 70, 60, 10, 10); }, true},
                    BoxCase{"ellipse", [](Page& p) { p.w().ellipse(20, 30, 70, 60); }, true},
                    // A full turn when the radial points coincide.
                    BoxCase{"chordFullTurn",
                            [](Page& p) { p.arcLike(type::Chord, 20, 30, 70, 60, {70, 45}, {70, 45}); }, true}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// --- Fill modes -------------------------------------------------------------------------

// A five-pointed star drawn in one stroke: its centre is enclosed twice.
const std::vector<Point> kStar = {{50, 5}, {76, 85}, {8, 35}, {92, 35}, {24, 85}};

TEST(FillMode, AlternateLeavesTheStarsCentreWindingFillsIt)
{
    for (int mode : {gdi::ALTERNATE, gdi::WINDING}) {
        Page page;
        page.fillOnly();
        page.w().setPolyFillMode(mode);
        page.w().polygon(kStar);
        const QImage image = page.render();
        EXPECT_TRUE(ink(image, 50, 20)) << mode; // a point of the star
        EXPECT_EQ(ink(image, 50, 50), mode == gdi::WINDING) << mode;
    }
}

TEST(FillMode, PolyPolygonFillsItsOutlinesTogether)
{
    for (int mode : {gdi::ALTERNATE, gdi::WINDING}) {
        Page page;
        page.fillOnly();
        page.w().setPolyFillMode(mode);
        page.polyPoly(type::PolyPolygon, {{{10, 10}, {60, 10}, {60, 60}, {10, 60}}, {{40, 40}, {90, 40}, {90, 90}, {40, 90}}},
                      false);
        const QImage image = page.render();
        EXPECT_TRUE(ink(image, 20, 20)) << mode;
        EXPECT_TRUE(ink(image, 80, 80)) << mode;
        EXPECT_EQ(ink(image, 50, 50), mode == gdi::WINDING) << mode; // the overlap
    }
}

// --- Where fills light pixels -----------------------------------------------------------

// GDI fills a polygon by lighting the pixels whose centres lie inside it (a centre on a right
// or bottom edge is outside). Antialiased, a pixel is more than half covered exactly when GDI
// would light it, so its slanted edges come half a pixel right of and below where the same
// vertices taken as pixel corners would put them, and its horizontal and vertical edges stay
// crisp. Each record that fills a polygon places it so.
struct FillCase {
    const char* name;
    std::function<void(Page&, const std::vector<Point>&)> fill;

    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class FillPixels : public testing::TestWithParam<FillCase> {};

TEST_P(FillPixels, AreThePixelsWhoseCentresLieInside)
{
    // A right triangle: horizontal top, vertical left, a slanted edge 80 across and 33 down.
    const std::vector<Point> triangle = {{10, 10}, {90, 10}, {10, 43}};
    Page page(100, 60);
    page.fillOnly();
    GetParam().fill(page, triangle);
    const QImage image = page.render();
    // Signed distance of a pixel centre from the slanted edge, positive inside.
    const auto inside = [](int x, int y) { return (3770.0 - 33.0 * x - 80.0 * y) / std::hypot(33.0, 80.0); };
    int checked = 0;
    for (int y = 11; y < 42; ++y) {
        for (int x = 11; x < 89; ++x) {
            const double d = inside(x, y);
            if (std::abs(d) < 0.1)
                continue; // on the edge: either side
            ++checked;
            EXPECT_EQ(ink(image, x, y), d > 0) << x << "," << y;
        }
    }
    EXPECT_GT(checked, 1000);
    for (int x = 12; x < 80; ++x) {
        EXPECT_EQ(image.pixel(x, 10), qRgb(0, 0, 0)) << x;
        EXPECT_TRUE(white(image, x, 9)) << x;
    }
    for (int y = 12; y < 40; ++y) {
        EXPECT_EQ(image.pixel(10, y), qRgb(0, 0, 0)) << y;
        EXPECT_TRUE(white(image, 9, y)) << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, FillPixels,
    testing::Values(FillCase{"polygon", [](Page& p, const std::vector<Point>& v) { p.w().polygon(v); }},
                    FillCase{"polyPolygon",
                             [](Page& p, const std::vector<Point>& v) { p.polyPoly(type::PolyPolygon, {v}, false); }},
                    FillCase{"fillPath",
                             [](Page& p, const std::vector<Point>& v) {
                                 p.w().beginPath();
                                 p.w().polygon(v);
                                 p.w().endPath();
                                 p.w().fillPath();
                             }},
                    FillCase{"strokeAndFillPath",
                             [](Page& p, const std::vector<Point>& v) {
                                 p.w().beginPath();
                                 p.w().polygon(v);
                                 p.w().endPath();
                                 p.w().strokeAndFillPath();
                             }}),
    [](const testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// --- Record forms -----------------------------------------------------------------------

struct FormCase {
    const char* name;
    std::function<void(Page&, bool sixteenBit)> draw;

    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class RecordForm : public testing::TestWithParam<FormCase> {};

// The 16-bit form of a record draws what the 32-bit form draws, and it draws something.
TEST_P(RecordForm, SixteenAndThirtyTwoBitDrawTheSame)
{
    QImage images[2];
    for (bool sixteenBit : {false, true}) {
        Page page;
        page.pen(gdi::PS_SOLID, 3);
        page.brush(gdi::BS_SOLID, kRed);
        page.w().moveTo(5, 95);
        GetParam().draw(page, sixteenBit);
        images[sixteenBit] = page.render();
    }
    EXPECT_GT(inkCount(images[0]), 50);
    EXPECT_EQ(images[0], images[1]);
}

const std::vector<Point> kZigzag = {{10, 10}, {40, 80}, {70, 10}, {90, 80}};

INSTANTIATE_TEST_SUITE_P(
    Forms, RecordForm,
    testing::Values(
        FormCase{"polyline", [](Page& p, bool s) { p.poly(s ? type::Polyline16 : type::Polyline, kZigzag, s); }},
        FormCase{"polylineTo", [](Page& p, bool s) { p.poly(s ? type::PolylineTo16 : type::PolylineTo, kZigzag, s); }},
        FormCase{"polygon", [](Page& p, bool s) { p.poly(s ? type::Polygon16 : type::Polygon, kZigzag, s); }},
        FormCase{"polyBezier", [](Page& p, bool s) { p.poly(s ? type::PolyBezier16 : type::PolyBezier, kZigzag, s); }},
        FormCase{"polyBezierTo",
                 [](Page& p, bool s) {
                     p.poly(s ? type::PolyBezierTo16 : type::PolyBezierTo, {{40, 80}, {70, 10}, {90, 80}}, s);
                 }},
        FormCase{"polyPolyline",
                 [](Page& p, bool s) {
                     p.polyPoly(s ? type::PolyPolyline16 : type::PolyPolyline, {kZigzag, {{10, 90}, {90, 90}}}, s);
                 }},
        FormCase{"polyPolygon",
                 [](Page& p, bool s) {
                     p.polyPoly(s ? type::PolyPolygon16 : type::PolyPolygon, {kZigzag, {{10, 90}, {90, 95}, {50, 70}}}, s);
                 }},
        FormCase{"polyDraw",
                 [](Page& p, bool s) {
                     p.polyDraw({{{10, 10}, gdi::PT_MOVETO},
                                 {{40, 80}, gdi::PT_LINETO},
                                 {{50, 0}, gdi::PT_BEZIERTO},
                                 {{80, 90}, gdi::PT_BEZIERTO},
                                 {{90, 20}, gdi::PT_BEZIERTO | gdi::PT_CLOSEFIGURE}},
                                s);
                 }}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// --- Current position -------------------------------------------------------------------

struct PositionCase {
    const char* name;
    std::function<void(Page&)> draw; // moves the current position somewhere, maybe
    Point expected;                  // where a LineTo afterwards starts

    friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }
};

class CurrentPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(CurrentPosition, IsWhereTheNextLineStarts)
{
    Page page;
    page.pen(gdi::PS_SOLID, 0, kRed);
    page.w().moveTo(10, 10);
    GetParam().draw(page);
    page.pen(gdi::PS_SOLID, 0, kBlue);
    page.w().lineTo(95, 95);
    const QImage image = page.render();
    // The blue line's first pixel, blue over whatever was there (its edges blend a little).
    const Point e = GetParam().expected;
    const QRgb c = image.pixel(e.x, e.y);
    EXPECT_TRUE(qBlue(c) > 150 && qBlue(c) > qRed(c) && qBlue(c) > qGreen(c)) << e.x << "," << e.y << " " << std::hex << c;
}

INSTANTIATE_TEST_SUITE_P(
    Records, CurrentPosition,
    testing::Values(
        PositionCase{"moveTo", [](Page&) {}, {10, 10}},
        PositionCase{"lineTo", [](Page& p) { p.w().lineTo(10, 80); }, {10, 80}},
        PositionCase{"polylineTo", [](Page& p) { p.poly(type::PolylineTo, {{50, 10}, {80, 30}}, false); }, {80, 30}},
        PositionCase{"polyBezierTo", [](Page& p) { p.poly(type::PolyBezierTo, {{20, 40}, {40, 40}, {60, 20}}, false); },
                     {60, 20}},
        // Polyline and the closed shapes neither use nor move it.
        PositionCase{"polyline", [](Page& p) { p.w().polyline({{50, 50}, {80, 20}}); }, {10, 10}},
        PositionCase{"rectangle", [](Page& p) { p.w().rectangle(40, 40, 60, 60); }, {10, 10}},
        // ArcTo draws a line to the arc's start and ends at the arc's end: the top of a circle.
        PositionCase{"arcTo", [](Page& p) { p.arcLike(type::ArcTo, 30, 30, 70, 70, {80, 50}, {50, 0}); }, {50, 30}},
        PositionCase{"angleArc", [](Page& p) { p.angleArc({50, 50}, 20, 0, 90); }, {50, 30}},
        // Without a box or a radius there is no arc: the line goes to its centre.
        PositionCase{"arcToEmptyBox", [](Page& p) { p.arcLike(type::ArcTo, 60, 40, 60, 40, {0, 0}, {9, 9}); }, {60, 40}},
        PositionCase{"angleArcNoRadius", [](Page& p) { p.angleArc({60, 40}, 0, 0, 90); }, {60, 40}},
        PositionCase{"restoreDc",
                     [](Page& p) {
                         p.w().saveDc();
                         p.w().moveTo(80, 20);
                         p.w().restoreDc(-1);
                     },
                     {10, 10}}),
    [](const testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

// AngleArc's circle is traced as Arc traces the same box: a pixel inside its right and bottom
// edges (it used to run through them). Also under a mapping that turns the y axis up.
TEST(AngleArc, TracesItsCircleAsArcDoes)
{
    for (bool yUp : {false, true}) {
        QImage images[2];
        for (bool angleArc : {false, true}) {
            Page page;
            if (yUp) {
                page.w().setMapMode(gdi::MM_ANISOTROPIC);
                page.w().setWindowExt(100, -100);
                page.w().setViewportExt(100, 100);
                page.w().setWindowOrg(0, 100);
            }
            page.outlineOnly();
            if (angleArc) {
                page.w().moveTo(69, 50); // next to the traced arc's start
                page.angleArc({50, 50}, 20, 0, 360);
            } else {
                page.arcLike(type::Arc, 30, 30, 70, 70, {70, 50}, {70, 50});
            }
            images[angleArc] = page.render();
        }
        EXPECT_EQ(inkBounds(images[1]), inkBounds(images[0])) << yUp;
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                differing += ink(images[0], x, y) != ink(images[1], x, y);
        EXPECT_LE(differing, 2) << yUp; // the line from (69, 50) to the arc's start half a pixel off
    }
}

// --- Arcs -------------------------------------------------------------------------------

struct ArcCase {
    const char* name;
    std::function<void(Page&)> setUp;
    // Which quarters of the circle the arc passes: upper right, upper left, lower left, lower
    // right. It starts on the right (0 degrees); its end point is at the top in logical units.
    std::array<bool, 4> quarters;

    friend void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }
};

class ArcDirection : public testing::TestWithParam<ArcCase> {};

TEST_P(ArcDirection, TurnsTheContextsWay)
{
    Page page;
    page.pen(gdi::PS_SOLID, 3);
    GetParam().setUp(page);
    // A circle of radius 30 around (50, 50), in logical units that map onto these pixels.
    page.arcLike(type::Arc, 20, 20, 80, 80, {90, 50}, {50, 0});
    const QImage image = page.render();
    const std::array<bool, 4> quarters = {ink(image, 71, 29), ink(image, 29, 29), ink(image, 29, 71),
                                          ink(image, 71, 71)};
    EXPECT_EQ(quarters, GetParam().quarters);
}

void mirrorVertically(Page& p)
{
    p.w().setMapMode(gdi::MM_ANISOTROPIC);
    p.w().setWindowExt(100, 100);
    p.w().setViewportExt(100, -100);
    p.w().setViewportOrg(0, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, ArcDirection,
    testing::Values(
        ArcCase{"counterClockwise", [](Page&) {}, {true, false, false, false}},
        ArcCase{"clockwise", [](Page& p) { p.w().record(type::SetArcDirection, {gdi::AD_CLOCKWISE}); },
                {false, true, true, true}},
        // Mirrored, the end point is at the bottom of the page. In the compatible graphics mode
        // the direction holds on the device: counterclockwise from the right round to the bottom.
        ArcCase{"mirroredCompatible", [](Page& p) { mirrorVertically(p); }, {true, true, true, false}},
        // With a world transform (the advanced mode) it holds in world space, where the mirror
        // turns it round on the device.
        ArcCase{"mirroredAdvanced", [](Page& p) { p.w().setWorldTransform(1, 0, 0, -1, 0, 100); },
                {false, false, false, true}}),
    [](const testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

TEST(PieAndChord, PieReachesTheCentreChordDoesNot)
{
    for (std::uint32_t record : {type::Pie, type::Chord}) {
        Page page;
        page.fillOnly();
        // A quarter from the right to the top of the circle around (50, 50).
        page.arcLike(record, 10, 10, 90, 90, {100, 50}, {50, 0});
        const QImage image = page.render();
        EXPECT_TRUE(ink(image, 70, 25)) << record;                      // near the arc
        EXPECT_EQ(ink(image, 53, 47), record == type::Pie) << record;  // near the centre
        EXPECT_FALSE(ink(image, 30, 70)) << record;                     // the opposite quarter
    }
}

// --- Far off the page -------------------------------------------------------------------

struct FarCase {
    const char* name;
    std::function<void(Page&)> draw;
    Point onPage; // the visible part covers most of the row around this pixel

    friend void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }
};

class FarGeometry : public testing::TestWithParam<FarCase> {};

// Figures reaching far beyond the page still show their visible part, and playing them
// finishes (a rasterizer or dash stroker walking every unit would not).
TEST_P(FarGeometry, DrawsTheVisiblePart)
{
    Page page;
    page.w().setBkMode(gdi::TRANSPARENT);
    GetParam().draw(page);
    const QImage image = page.render();
    const Point at = GetParam().onPage;
    const std::vector<int> runs = runsAlongRow(image, at.y, at.x - 10, at.x + 10);
    int inked = 0;
    for (std::size_t i = 0; i < runs.size(); i += 2)
        inked += runs[i];
    EXPECT_GE(inked, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, FarGeometry,
    testing::Values(FarCase{"line",
                            [](Page& p) {
                                p.pen(gdi::PS_SOLID, 3);
                                p.w().polyline({{-2000000000, 50}, {2000000000, 50}});
                            },
                            {50, 50}},
                    FarCase{"dashedLine",
                            [](Page& p) {
                                p.pen(gdi::PS_DOT, 0);
                                p.w().moveTo(-2000000000, 40);
                                p.w().lineTo(2000000000, 40);
                            },
                            {50, 40}},
                    FarCase{"polygon",
                            [](Page& p) {
                                p.fillOnly();
                                p.w().polygon({{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}});
                            },
                            {50, 50}},
                    // A huge world transform turns an ordinary ellipse into one of 1e9 pixels.
                    FarCase{"ellipse",
                            [](Page& p) {
                                p.fillOnly();
                                p.w().setWorldTransform(1e9f, 0, 0, 1e9f, 0, 0);
                                p.w().ellipse(-1, -1, 1, 1);
                            },
                            {50, 50}}),
    [](const testing::TestParamInfo<FarCase>& info) { return info.param.name; });

} // namespace

