// Paths: recorded between BeginPath and EndPath, then filled, stroked, widened, flattened or
// made the clip; a path is gone once a record has used it.

#include "PageFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using namespace playbacktest;

namespace {

// A square (20, 20)-(80, 80) recorded as a path with lines.
void squarePath(Page& p)
{
    p.w().beginPath();
    p.w().moveTo(20, 20);
    p.poly(type::PolylineTo, {{80, 20}, {80, 80}, {20, 80}}, false);
    p.w().closeFigure();
    p.w().endPath();
}

struct UseCase {
    const char* name;
    std::function<void(Page&)> use; // after the path is recorded
    bool edge;                       // ink on the square's edge
    bool inside;                     // ink inside the square

    friend void PrintTo(const UseCase& c, std::ostream* os) { *os << c.name; }
};

class PathUse : public testing::TestWithParam<UseCase> {};

TEST_P(PathUse, DrawsWhatTheRecordAsks)
{
    Page page;
    page.pen(gdi::PS_SOLID, 0, kBlue);
    page.brush(gdi::BS_SOLID, kRed);
    squarePath(page);
    GetParam().use(page);
    const QImage image = page.render();
    EXPECT_EQ(ink(image, 50, 20), GetParam().edge);
    EXPECT_EQ(ink(image, 50, 50), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PathUse,
    testing::Values(
        // Recording draws nothing by itself.
        UseCase{"none", [](Page&) {}, false, false},
        UseCase{"fill", [](Page& p) { p.w().fillPath(); }, true, true},
        UseCase{"stroke", [](Page& p) { p.w().strokePath(); }, true, false},
        UseCase{"strokeAndFill", [](Page& p) { p.w().strokeAndFillPath(); }, true, true},
        // The first use consumes the path: the second finds none.
        UseCase{"consumed",
                [](Page& p) {
                    p.w().strokePath();
                    p.nullPen();
                    p.w().selectObject(kBrush);
                    p.w().fillPath();
                },
                true, false},
        UseCase{"aborted",
                [](Page& p) {
                    p.w().record(type::AbortPath);
                    p.w().fillPath();
                },
                false, false},
        UseCase{"flattened",
                [](Page& p) {
                    p.w().record(type::FlattenPath);
                    p.w().fillPath();
                },
                true, true},
        // A path in use as the clip is gone too; the clip then holds only inside the square.
        UseCase{"clip",
                [](Page& p) {
                    p.w().record(type::SelectClipPath, {gdi::RGN_COPY});
                    p.w().fillPath(); // no path any more
                    p.nullPen();
                    p.fillPage();
                },
                true, true}),
    [](const testing::TestParamInfo<UseCase>& info) { return info.param.name; });

TEST(PathClip, ClipsToTheInsideOfThePath)
{
    Page page;
    squarePath(page);
    page.w().record(type::SelectClipPath, {gdi::RGN_COPY});
    page.fillOnly();
    page.fillPage();
    const QImage image = page.render();
    EXPECT_TRUE(ink(image, 50, 50));
    EXPECT_FALSE(ink(image, 10, 50));
    EXPECT_FALSE(ink(image, 90, 90));
}

// A figure is closed by CloseFigure only; FillPath closes every figure for its fill.
TEST(PathFigures, CloseFigureAddsTheClosingLine)
{
    for (bool close : {true, false}) {
        Page page;
        page.pen(gdi::PS_SOLID, 0);
        page.w().beginPath();
        page.w().moveTo(20, 20);
        page.poly(type::PolylineTo, {{80, 20}, {80, 80}, {20, 80}}, false);
        if (close)
            page.w().closeFigure();
        page.w().endPath();
        page.w().strokePath();
        EXPECT_EQ(ink(page.render(), 20, 50), close) << close;
    }
}

// MoveTo in a path starts a new figure: the next line does not join the last one.
TEST(PathFigures, MoveToStartsAFigure)
{
    Page page;
    page.pen(gdi::PS_SOLID, 0);
    page.w().beginPath();
    page.w().rectangle(10, 10, 30, 30);
    page.w().moveTo(60, 60);
    page.w().lineTo(90, 60);
    page.w().endPath();
    page.w().strokePath();
    const QImage image = page.render();
    EXPECT_TRUE(ink(image, 75, 60));
    EXPECT_TRUE(ink(image, 20, 10));
    EXPECT_FALSE(ink(image, 45, 45)); // on a line from the rectangle to (60, 60)
}

// The path keeps where its points were recorded, whatever the mapping when it is used.
TEST(PathMapping, StaysWhereItWasRecorded)
{
    Page page;
    squarePath(page);
    page.w().setWindowOrg(40, 0);
    page.fillOnly();
    page.w().fillPath();
    EXPECT_EQ(inkBounds(page.render()), QRect(QPoint(20, 20), QPoint(79, 79)));
}

// In a path the curved shapes span their whole box, as its lines do: filled, they light the
// pixels up to the box's right and bottom edges, one further than the shapes drawn directly
// (traced a pixel inside those edges, see ShapeBox).
TEST(PathShapes, CurvesSpanTheWholeBox)
{
    const std::vector<std::pair<const char*, std::function<void(Page&)>>> shapes = {
        {"ellipse", [](Page& p) { p.w().ellipse(20, 30, 70, 60); }},
        {"roundRect", [](Page& p) { p.w().roundRect(20, 30, 70, 60, 10, 10); }},
        {"chordFullTurn", [](Page& p) { p.arcLike(type::Chord, 20, 30, 70, 60, {70, 45}, {70, 45}); }},
    };
    for (const auto& [name, shape] : shapes) {
        Page page;
        page.w().beginPath();
        shape(page);
        page.w().endPath();
        page.fillOnly();
        page.w().fillPath();
        // (Left and top, a curve touches its box at a single point, which may stay unlit.)
        const QRect bounds = inkBounds(page.render());
        EXPECT_EQ(bounds.right(), 69) << name;
        EXPECT_EQ(bounds.bottom(), 59) << name;
        EXPECT_TRUE(QRect(QPoint(20, 30), QPoint(21, 31)).contains(bounds.topLeft())) << name;
    }
}

// Ellipses, rectangles and the other shapes in a path turn the arc direction's way
// (counterclockwise unless SetArcDirection says otherwise): an ellipse inside a polygon drawn
// counterclockwise adds to its winding when it turns the same way, cancels it otherwise, and a
// rectangle turns with the ellipse. (Qt's own ellipse turns clockwise, which made every
// ellipse a hole in a counterclockwise outline.)
TEST(PathDirection, ShapesTurnTheArcDirectionsWay)
{
    struct Case {
        const char* name;
        int arcDirection;
        bool rectangle;    // the outline: a Rectangle record, or a counterclockwise polygon
        bool centreFilled; // winding fill: the ellipse's inside
    };
    const Case cases[] = {
        {"polygonCounterclockwise", gdi::AD_COUNTERCLOCKWISE, false, true},
        {"polygonClockwise", gdi::AD_CLOCKWISE, false, false},
        {"rectangleCounterclockwise", gdi::AD_COUNTERCLOCKWISE, true, true},
        {"rectangleClockwise", gdi::AD_CLOCKWISE, true, true},
    };
    for (const Case& c : cases) {
        Page page;
        page.w().record(type::SetArcDirection, {c.arcDirection});
        page.w().setPolyFillMode(gdi::WINDING);
        page.w().beginPath();
        if (c.rectangle)
            page.w().rectangle(10, 10, 90, 90);
        else
            page.w().polygon({{10, 10}, {10, 90}, {90, 90}, {90, 10}}); // counterclockwise on the page
        page.w().ellipse(30, 30, 70, 70);
        page.w().endPath();
        page.fillOnly();
        page.w().fillPath();
        const QImage image = page.render();
        EXPECT_TRUE(ink(image, 20, 50)) << c.name; // inside the outline only
        EXPECT_EQ(ink(image, 50, 50), c.centreFilled) << c.name;
    }
}

// WidenPath turns the path into the outline the current pen would draw: filling it then
// paints the pen's band and not the inside.
TEST(PathWiden, FillsThePensBand)
{
    Page page;
    page.w().beginPath();
    page.w().moveTo(10, 50);
    page.w().lineTo(90, 50);
    page.w().endPath();
    page.extPen(gdi::PS_GEOMETRIC | gdi::PS_ENDCAP_FLAT, 10);
    page.w().record(type::WidenPath);
    page.fillOnly(kRed);
    page.w().fillPath();
    const QImage image = page.render();
    EXPECT_EQ(inkRowsAt(image, 50), (std::vector<int>{45, 46, 47, 48, 49, 50, 51, 52, 53, 54}));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 0, 0));
}

// A widened path is the pen's whole band whatever the fill mode: where the band crosses
// itself, the odd-even rule leaves no hole, in a fill, a fill and stroke, or a clip.
TEST(PathWiden, CrossingsStayFilledUnderTheAlternateMode)
{
    const std::vector<std::pair<const char*, std::function<void(Page&)>>> uses = {
        {"fill", [](Page& p) { p.w().fillPath(); }},
        {"strokeAndFill", [](Page& p) { p.w().strokeAndFillPath(); }},
        {"clip",
         [](Page& p) {
             p.w().record(type::SelectClipPath, {gdi::RGN_COPY});
             p.fillPage();
         }},
    };
    for (const auto& [name, use] : uses) {
        Page page;
        page.w().beginPath();
        page.w().moveTo(10, 10);
        page.w().lineTo(90, 90);
        page.w().moveTo(90, 10);
        page.w().lineTo(10, 90);
        page.w().endPath();
        page.extPen(gdi::PS_GEOMETRIC | gdi::PS_ENDCAP_FLAT, 12);
        page.w().record(type::WidenPath);
        page.w().setPolyFillMode(gdi::ALTERNATE);
        page.fillOnly(kRed);
        use(page);
        const QImage image = page.render();
        EXPECT_EQ(image.pixel(50, 50), qRgb(255, 0, 0)) << name << ": the crossing";
        EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0)) << name << ": the band";
        EXPECT_FALSE(ink(image, 50, 30)) << name << ": between the bands";
    }
}

} // namespace
