// Figures are handed to Qt's rasterizers in pieces (RasterizerFeed.h): tall edges cut
// (ShortEdges.h), subpaths grouped by rows (RowSlabs.h), wide strokes as outlines in row
// slabs or with their tall edges cut, and heavy figures filled through a coverage mask of our
// own (CoverageFill.h). The pieces must keep the shape: the pixels come out as the whole
// figure's, a few levels of coverage apart at most where an edge was cut or a mask stands in
// for Qt's rasterizer, and exactly where only rows were grouped.

#include "CoverageFill.h"
#include "CurveLines.h"
#include "RowSlabs.h"
#include "ShortEdges.h"
#include "playback/geometry/RasterizerFeed.h"

#include "ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace {

const QSize kSurface(160, 420);
// A cut point off the rasterizer's grid moves an edge's coverage by this much at most.
constexpr int kCutRounding = 5;
// A wide pen's outline has its points off the grid, and its long slanted edges cut into many
// pieces: a pixel's coverage moves this much at most.
constexpr int kOutlineCutRounding = 8;
// Curves flattened into lines other than the rasterizer's move a pixel's coverage this much.
constexpr int kCurveRounding = 16;

QImage paint(const std::function<void(QPainter&)>& draw, bool antialiased = true)
{
    QImage image(kSurface, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    draw(painter);
    return image;
}

// What draw paints with a pen and no brush, through clip when one is given.
QImage strokedWith(const QPen& pen, const std::function<void(QPainter&)>& draw, const QRegion& clip = QRegion())
{
    return paint([&](QPainter& p) {
        if (!clip.isEmpty())
            p.setClipRegion(clip);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
}

// Fills on an image take the player's own rasterizer (CoverageRaster.h), whatever the brush;
// a composition it does not blend (source-atop, over the opaque surface the same picture as
// source-over) keeps a fill on Qt's, fed the pieces checked here.
QPainter& withQtsBrush(QPainter& painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QLinearGradient gradient(0, 0, 0, kSurface.height());
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, QColor(0, 0, 160));
    painter.setBrush(gradient);
    return painter;
}

bool anyInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

QPointF onGrid(const QPointF& p)
{
    return QPointF(std::round(p.x() * 64) / 64, std::round(p.y() * 64) / 64);
}

// --- Tall edges ------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    std::vector<QPointF> polygon;
    bool cut; // some edge is tall and slanted

    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class ShortEdges : public testing::TestWithParam<EdgeCase> {};

// The cut polygon holds the original vertices in their order, and every point between two of
// them lies on their edge (to the rasterizer's half grid step), no piece of a slanted edge
// more than a band of rows tall.
TEST_P(ShortEdges, KeepEveryEdgeWhereItRuns)
{
    const std::vector<QPointF>& polygon = GetParam().polygon;
    std::vector<QPointF> scratch;
    const std::span<const QPointF> cut = emf::withShortEdges(polygon, scratch);
    if (!GetParam().cut) {
        EXPECT_EQ(cut.data(), polygon.data()) << "nothing to cut: the polygon as it is";
        return;
    }
    ASSERT_GT(cut.size(), polygon.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPointF from = polygon[i], to = polygon[(i + 1) % polygon.size()];
        ASSERT_LT(at, cut.size());
        ASSERT_EQ(cut[at], from) << "vertex " << i;
        QPointF previous = from;
        for (++at; at < cut.size() && cut[at] != to; ++at) {
            const QPointF p = cut[at];
            ASSERT_NE(from.y(), to.y());
            // The edge as the rasterizer takes it: its ends rounded to the 1/64-pixel grid.
            const QPointF a = onGrid(from), b = onGrid(to);
            const double t = (p.y() - a.y()) / (b.y() - a.y());
            EXPECT_GT(t, 0.0) << "edge " << i;
            EXPECT_LT(t, 1.0) << "edge " << i;
            EXPECT_LE(std::abs(a.x() + t * (b.x() - a.x()) - p.x()), 1.0 / 128 + 1e-9) << "edge " << i;
            EXPECT_LE(std::abs(p.y() - previous.y()), 34.0) << "edge " << i;
            previous = p;
        }
        if (from.x() != to.x()) {
            EXPECT_LE(std::abs(to.y() - previous.y()), 34.0) << "edge " << i;
        }
    }
    EXPECT_EQ(at, cut.size());
}

// Filled, the cut polygon covers what the whole one does.
TEST_P(ShortEdges, FillAsTheWholePolygon)
{
    const std::vector<QPointF>& polygon = GetParam().polygon;
    const QImage whole = paint([&](QPainter& p) { withQtsBrush(p).drawPolygon(polygon.data(), int(polygon.size())); });
    std::vector<QPointF> scratch;
    const QImage cut = paint([&](QPainter& p) { emf::fillPolygon(withQtsBrush(p), polygon, Qt::OddEvenFill, scratch); });
    ASSERT_TRUE(anyInk(whole));
    EXPECT_LE(testsupport::largestChannelDifference(whole, cut), kCutRounding);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, ShortEdges,
    testing::Values(
        // Whole-pixel vertices: cut where the edges pass through grid points exactly.
        EdgeCase{"slanted_strip", {{10, 5}, {14, 5}, {150, 410}, {146, 410}}, true},
        EdgeCase{"steep_triangle", {{80, 2}, {150, 415}, {11, 397}}, true},
        // Off the grid: cut at the nearest grid points.
        EdgeCase{"off_grid_quad", {{10.3, 4.71}, {40.9, 3.2}, {151.13, 409.77}, {100.01, 411.4}}, true},
        EdgeCase{"upward_edges", {{150, 410}, {146, 410}, {10, 5}, {14, 5}}, true},
        // Upright edges and short ones stay whole.
        EdgeCase{"tall_rectangle", {{20, 5}, {60, 5}, {60, 410}, {20, 410}}, false},
        EdgeCase{"short_slants", {{10, 10}, {150, 30}, {140, 40}, {5, 38}}, false}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(ShortEdgesPath, CutsLinesAndClosingEdgesAndKeepsCurves)
{
    QPainterPath path;
    path.moveTo(10, 5);
    path.lineTo(150, 400); // tall, slanted
    path.cubicTo(120, 415, 40, 415, 12, 300);
    path.moveTo(100, 20); // a second figure whose closing edge is tall and slanted
    path.lineTo(110, 20);
    path.lineTo(40, 380);
    const QPainterPath cut = emf::withShortEdges(path);

    int curves = 0, moves = 0;
    for (int i = 0; i < cut.elementCount(); ++i) {
        curves += cut.elementAt(i).type == QPainterPath::CurveToElement;
        moves += cut.elementAt(i).isMoveTo();
    }
    EXPECT_EQ(curves, 1);
    EXPECT_EQ(moves, 2);
    EXPECT_GT(cut.elementCount(), path.elementCount() + 20);
    const QImage whole = paint([&](QPainter& p) { withQtsBrush(p).drawPath(path); });
    const QImage drawn = paint([&](QPainter& p) { emf::fillFigure(withQtsBrush(p), path); });
    EXPECT_LE(testsupport::largestChannelDifference(whole, drawn), kCutRounding);

    QPainterPath level;
    level.moveTo(10, 10);
    level.lineTo(150, 40);
    level.lineTo(20, 40);
    EXPECT_EQ(emf::withShortEdges(level), level);
}

// --- Row slabs ---------------------------------------------------------------------------

// Small squares down the surface, two figures overlapping in rows 200-215; odd-even, so the
// overlap is a hole that must stay one.
QPainterPath scatteredSquares()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int i = 0; i < 20; ++i)
        path.addRect(QRectF(10 + 3.3 * i, 8 + 19.7 * i, 9.5, 8.25));
    path.addRect(QRectF(80.5, 200.25, 30, 15));
    path.addRect(QRectF(95.25, 205.5, 30, 15));
    return path;
}

TEST(RowSlabs, GroupsSubpathsThatShareNoRow)
{
    const QPainterPath figure = scatteredSquares();
    const std::vector<QPainterPath> slabs = emf::rowSlabs(figure);
    ASSERT_GT(slabs.size(), 10u);
    int elements = 0;
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        elements += slabs[i].elementCount();
        EXPECT_EQ(slabs[i].fillRule(), Qt::OddEvenFill);
        for (std::size_t j = i + 1; j < slabs.size(); ++j) {
            const QRectF a = slabs[i].controlPointRect(), b = slabs[j].controlPointRect();
            EXPECT_TRUE(std::ceil(a.bottom()) <= std::floor(b.top()) || std::ceil(b.bottom()) <= std::floor(a.top()))
                << "slabs " << i << " and " << j << " share a row";
        }
    }
    EXPECT_EQ(elements, figure.elementCount());

    QPainterPath few;
    few.addRect(QRectF(10, 10, 5, 5));
    few.addRect(QRectF(10, 300, 5, 5));
    EXPECT_TRUE(emf::rowSlabs(few).empty()) << "too small a figure to be worth splitting";
}

// Grouping rows changes no pixel, antialiased or not.
TEST(RowSlabs, FillExactlyAsTheWholeFigure)
{
    const QPainterPath figure = scatteredSquares();
    for (const bool antialiased : {true, false}) {
        const QImage whole = paint([&](QPainter& p) { withQtsBrush(p).drawPath(figure); }, antialiased);
        const QImage slabs = paint([&](QPainter& p) { emf::fillFigure(withQtsBrush(p), figure); }, antialiased);
        EXPECT_EQ(testsupport::largestChannelDifference(whole, slabs), 0) << "antialiased " << antialiased;
    }
}

// --- Strokes ------------------------------------------------------------------------------

struct StrokeCase {
    const char* name;
    QPen pen;

    friend void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.name; }
};

class StrokeFigure : public testing::TestWithParam<StrokeCase> {};

// A dashed grid drawn as one figure (short slanted strokes down the surface) and a tall
// zigzag: strokes exactly as QPainter does, whether or not the outline is split by rows.
TEST_P(StrokeFigure, DrawsExactlyAsQPainter)
{
    QPainterPath grid;
    for (int i = 0; i < 24; ++i) {
        grid.moveTo(12.5 + 2.25 * i, 10.5 + 16.5 * i);
        grid.lineTo(60.25 + 3 * i, 14.75 + 16.5 * i);
        grid.lineTo(70.5 + 3 * i, 12.5 + 16.5 * i);
    }
    QPainterPath zigzag(QPointF(10.5, 5.5));
    zigzag.lineTo(150.5, 200.5);
    zigzag.lineTo(20.5, 410.5);
    zigzag.lineTo(140.5, 412.5);
    for (const QPainterPath& figure : {grid, zigzag}) {
        auto stroked = [&](const std::function<void(QPainter&)>& draw) {
            return paint([&](QPainter& p) {
                p.setPen(GetParam().pen);
                p.setBrush(Qt::NoBrush);
                draw(p);
            });
        };
        const QImage qt = stroked([&](QPainter& p) { p.drawPath(figure); });
        ASSERT_TRUE(anyInk(qt));
        EXPECT_EQ(testsupport::largestChannelDifference(qt, stroked([&](QPainter& p) { emf::strokeFigure(p, figure); })), 0);
    }
}

// A figure through the vertices, closed when it has three, stroked with the pen through both
// entries: draws what QPainter does, up to tolerance levels of 255 apart.
void expectStrokedAsQPainter(const QPen& pen, const std::vector<QPointF>& vertices, int tolerance)
{
    const bool closed = vertices.size() == 3;
    QPainterPath figure(vertices[0]);
    for (std::size_t i = 1; i < vertices.size(); ++i)
        figure.lineTo(vertices[i]);
    if (closed)
        figure.closeSubpath();
    auto stroked = [&](const std::function<void(QPainter&)>& draw) {
        return paint([&](QPainter& p) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            draw(p);
        });
    };
    const QImage qt = stroked([&](QPainter& p) { p.drawPath(figure); });
    ASSERT_TRUE(anyInk(qt));
    EXPECT_LE(testsupport::largestChannelDifference(qt, stroked([&](QPainter& p) { emf::strokeWithShortEdges(p, figure); })),
              tolerance);
    EXPECT_LE(testsupport::largestChannelDifference(qt, stroked([&](QPainter& p) { emf::strokePolyline(p, vertices, closed); })),
              tolerance);
}

// Tall lines, a polyline down the surface and a closed triangle: the pen's outline with its
// tall edges cut draws what QPainter does, a few levels apart where a cut moved an edge,
// through either entry.
TEST_P(StrokeFigure, WithShortEdgesDrawsAsQPainter)
{
    const std::vector<QPointF> zigzag = {{10.5, 5.5}, {150.5, 200.5}, {20.5, 410.5}, {140.5, 412.5}};
    const std::vector<QPointF> diagonal = {{3.25, 2.5}, {157.5, 417.75}};
    const std::vector<QPointF> triangle = {{20.5, 30.5}, {140.5, 60.5}, {60.5, 390.5}};
    for (const auto& vertices : {zigzag, diagonal, triangle})
        expectStrokedAsQPainter(GetParam().pen, vertices, kOutlineCutRounding);
}

// Short figures, within one band of rows, as pages of thousands of small outlined shapes
// draw them: a slanted segment, a polyline turning sharply and a closed triangle, on and off
// the pixel grid. A solid wide pen's outline is filled by the player's rasterizer, whose lines
// follow round caps and joins a little differently from Qt's.
TEST_P(StrokeFigure, ShortFiguresDrawAsQPainter)
{
    const std::vector<QPointF> segment = {{10, 10}, {37, 29}};
    const std::vector<QPointF> turning = {{60.5, 8.5}, {90.5, 30.5}, {70.25, 12.75}, {100, 20}};
    const std::vector<QPointF> triangle = {{20.5, 60.5}, {50.5, 64.5}, {30.5, 88.5}};
    const QPen& pen = GetParam().pen;
    const bool curved = pen.capStyle() == Qt::RoundCap || pen.joinStyle() == Qt::RoundJoin;
    for (const auto& vertices : {segment, turning, triangle})
        expectStrokedAsQPainter(pen, vertices, curved ? kCurveRounding : kOutlineCutRounding);
}

// A long S-curve: its outline's curved sides come out as Qt strokes them, whichever
// rasterizer fills them.
TEST_P(StrokeFigure, CurvesDrawAsQPainter)
{
    QPainterPath curve(QPointF(20.5, 10.5));
    curve.cubicTo(QPointF(190.5, 60.5), QPointF(-40.5, 330.5), QPointF(140.5, 405.5));
    const QImage qt = strokedWith(GetParam().pen, [&](QPainter& p) { p.drawPath(curve); });
    ASSERT_TRUE(anyInk(qt));
    const QImage ours = strokedWith(GetParam().pen, [&](QPainter& p) { emf::strokeWithShortEdges(p, curve); });
    EXPECT_LE(testsupport::largestChannelDifference(qt, ours), kOutlineCutRounding);
}

// Under a clip of many rectangles (a disc, as a clip path makes one) a wide pen is stroked
// as QPainter strokes it, within the curves' rounding, and nothing lands outside the clip.
TEST_P(StrokeFigure, UnderAClipOfManyRectanglesDrawsAsQPainter)
{
    QRegion disc;
    for (int y = 40; y < 380; ++y) {
        const int half = int(std::sqrt(170.0 * 170.0 - (y - 210.0) * (y - 210.0)) * 0.45);
        disc += QRect(80 - half, y, 2 * half, 1);
    }
    const std::vector<QPointF> zigzag = {{10.5, 5.5}, {150.5, 200.5}, {20.5, 410.5}, {140.5, 412.5}};
    QPainterPath figure(zigzag[0]);
    for (std::size_t i = 1; i < zigzag.size(); ++i)
        figure.lineTo(zigzag[i]);
    const QPen& pen = GetParam().pen;
    const QImage qt = strokedWith(pen, [&](QPainter& p) { p.drawPath(figure); }, disc);
    ASSERT_TRUE(anyInk(qt));
    for (const QImage& ours : {strokedWith(pen, [&](QPainter& p) { emf::strokeWithShortEdges(p, figure); }, disc),
                               strokedWith(pen, [&](QPainter& p) { emf::strokePolyline(p, zigzag, false); }, disc)}) {
        EXPECT_LE(testsupport::largestChannelDifference(qt, ours), kCurveRounding);
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                if (!disc.contains(QPoint(x, y))) {
                    ASSERT_EQ(ours.pixel(x, y), qRgb(255, 255, 255)) << "outside the clip at " << x << "," << y;
                }
    }
}

QPen pen(double width, Qt::PenStyle style = Qt::SolidLine, Qt::PenJoinStyle join = Qt::RoundJoin,
         Qt::PenCapStyle cap = Qt::RoundCap)
{
    return QPen(QColor(20, 40, 200), width, style, cap, join);
}

INSTANTIATE_TEST_SUITE_P(Pens, StrokeFigure,
                         testing::Values(StrokeCase{"wide_round", pen(5)},
                                         StrokeCase{"two_pixels_round", pen(2)},
                                         StrokeCase{"wide_miter_flat", pen(4, Qt::SolidLine, Qt::MiterJoin, Qt::FlatCap)},
                                         StrokeCase{"wide_bevel_square", pen(3, Qt::SolidLine, Qt::BevelJoin, Qt::SquareCap)},
                                         StrokeCase{"one_pixel", pen(1)},
                                         StrokeCase{"wide_dashed", pen(3, Qt::DashLine)}),
                         [](const testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

// Curves a wide pen's outline is made of, and curved figures: a tall S, an ellipse, a curve
// shorter than a pixel, and one whose control points lie far off, which needs every halving.
std::vector<QPainterPath> curvedFigures()
{
    QPainterPath s(QPointF(20.25, 15.5));
    s.cubicTo(QPointF(190, 60), QPointF(-40, 300), QPointF(140.75, 405.5));
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(20.3, 30.7, 120.2, 350.9));
    QPainterPath tiny(QPointF(80.2, 200.4));
    tiny.cubicTo(QPointF(80.6, 200.1), QPointF(80.9, 200.8), QPointF(80.7, 201.1));
    QPainterPath far(QPointF(30.5, 40.5));
    far.cubicTo(QPointF(9000, 150), QPointF(-9000, 250), QPointF(130.5, 380.5));
    return {s, ellipse, tiny, far};
}

// Qt's rasterizer fills the lines as it fills the curves they stand for: the same lines.
TEST(CurveLines, AreTheLinesQtFillsCurvesWith)
{
    for (const QPainterPath& curve : curvedFigures()) {
        for (const double width : {0.0, 2.5, 13.0}) {
            QPainterPath figure = curve;
            if (width > 0)
                figure = QPainterPathStroker(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap)).createStroke(curve);
            QPainterPath lines;
            lines.setFillRule(figure.fillRule());
            emf::forEachLine(figure, [&](const QPointF& p) { lines.moveTo(p); }, [&](const QPointF& p) { lines.lineTo(p); });
            const QImage qt = paint([&](QPainter& p) { p.drawPath(figure); });
            ASSERT_TRUE(anyInk(qt));
            EXPECT_EQ(testsupport::largestChannelDifference(qt, paint([&](QPainter& p) { p.drawPath(lines); })), 0)
                << "width " << width << ", " << figure.elementCount() << " elements";
        }
    }
}

// Wide pens along curves, with round, flat and square ends and joins, solid and dashed, down
// the surface and through a clip of several rectangles: the outline filled by the player's
// rasterizer draws what QPainter does, but for the two rasterizers' rounding.
TEST(StrokeWithShortEdges, StrokesCurvesAndRoundEndsAsQPainter)
{
    const QPen pens[] = {pen(2.5), pen(13), pen(40), pen(9, Qt::SolidLine, Qt::MiterJoin, Qt::FlatCap),
                         pen(6, Qt::SolidLine, Qt::BevelJoin, Qt::SquareCap), pen(5, Qt::DashDotLine)};
    QPainterPath corners(QPointF(30.5, 60.5));
    corners.lineTo(60.75, 62.25);
    corners.lineTo(35.5, 90.5);
    std::vector<QPainterPath> figures = curvedFigures();
    figures.push_back(corners);
    for (const bool clipped : {false, true}) {
        for (const QPen& wide : pens) {
            for (const QPainterPath& figure : figures) {
                auto stroked = [&](const std::function<void(QPainter&)>& draw) {
                    return paint([&](QPainter& p) {
                        if (clipped)
                            p.setClipRegion(QRegion(10, 20, 100, 150) + QRegion(60, 190, 90, 180));
                        p.setPen(wide);
                        p.setBrush(Qt::NoBrush);
                        draw(p);
                    });
                };
                const QImage qt = stroked([&](QPainter& p) { p.drawPath(figure); });
                ASSERT_TRUE(anyInk(qt));
                EXPECT_LE(testsupport::largestChannelDifference(qt, stroked([&](QPainter& p) {
                              emf::strokeWithShortEdges(p, figure);
                          })),
                          kOutlineCutRounding)
                    << "width " << wide.widthF() << " cap " << wide.capStyle() << " figure " << figure.elementCount() << (clipped ? " clipped" : "");
            }
        }
    }
}

// --- Heavy figures -----------------------------------------------------------------------

// Rings of thousands of points with wavy edges, overlapping one another and reaching past
// the surface's left and bottom edges: heavy enough to go through the mask. Each ring's inner
// edge turns the same way as its outer one, so that the winding rule fills the rings' holes
// and the odd-even rule leaves them, and the overlaps, empty.
QPainterPath rings(Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    const QPointF centres[] = {{40.5, 150.25}, {110.75, 200.5}, {20.25, 330.75}};
    for (const QPointF& centre : centres) {
        for (const double radius : {95.0, 45.0}) {
            const int points = 4000;
            for (int i = 0; i < points; ++i) {
                const double angle = 2 * M_PI * i / points;
                const double r = radius + 3 * std::sin(40 * angle);
                const QPointF p = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            path.closeSubpath();
        }
    }
    return path;
}

// Every pixel's coverage is the area inside the figure under its fill rule, as Qt's rasterizer
// takes it: a few levels apart where Qt's grid moves a point, inside the clip or beyond it.
TEST(CoverageFill, FillsAsQtsRasterizerDoes)
{
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        const QPainterPath figure = rings(rule);
        for (const bool clipped : {false, true}) {
            auto drawn = [&](const std::function<void(QPainter&)>& draw) {
                return paint([&](QPainter& p) {
                    if (clipped)
                        p.setClipRect(QRect(30, 50, 90, 300));
                    draw(p);
                });
            };
            const QImage qt = drawn([&](QPainter& p) { p.drawPath(figure); });
            bool masked = false;
            const QImage ours = drawn([&](QPainter& p) { masked = emf::fillWithCoverage(p, figure, p.brush()); });
            ASSERT_TRUE(masked);
            EXPECT_LE(testsupport::largestChannelDifference(qt, ours), kCutRounding)
                << (rule == Qt::WindingFill ? "winding" : "odd-even") << (clipped ? " clipped" : "");
        }
    }
}

// Ordinary figures are Qt's to fill: only a heavy one pays for a mask.
TEST(CoverageFill, LeavesLightFiguresToQt)
{
    QPainterPath star;
    star.moveTo(80, 10);
    for (int i = 1; i < 5; ++i)
        star.lineTo(80 + 70 * std::sin(i * 4 * M_PI / 5), 210 - 200 * std::cos(i * 4 * M_PI / 5));
    QImage image(kSurface, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(emf::fillWithCoverage(painter, star, Qt::black));
    painter.setRenderHint(QPainter::Antialiasing, false);
    EXPECT_FALSE(emf::fillWithCoverage(painter, rings(Qt::WindingFill), Qt::black)) << "aliased";
}

// A wide dotted pen over a long figure: its thousands of dashes come out as Qt strokes them,
// but for their round caps, curves that the mask's lines follow a little differently.
TEST(CoverageFill, StrokesDashesAsQtDoes)
{
    QPainterPath zigzag(QPointF(10.5, 5.5));
    for (int i = 0; i < 60; ++i)
        zigzag.lineTo(i % 2 ? 10.5 : 150.5, 5.5 + 6.8 * (i + 1));
    QPen dotted(QColor(20, 40, 200), 6, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    dotted.setDashPattern({0.05, 0.6});
    auto stroked = [&](const std::function<void(QPainter&)>& draw) {
        return paint([&](QPainter& p) {
            p.setPen(dotted);
            p.setBrush(Qt::NoBrush);
            draw(p);
        });
    };
    const QImage qt = stroked([&](QPainter& p) { p.drawPath(zigzag); });
    const QImage ours = stroked([&](QPainter& p) { emf::strokeFigure(p, zigzag); });
    ASSERT_TRUE(anyInk(qt));
    EXPECT_LE(testsupport::largestChannelDifference(qt, ours), kCurveRounding);
}

} // namespace
