// Geometry reaching far past the surface is cut before Qt rasterizes it (OutputGeometry.h); the
// pixels on the surface must come out as they would uncut.

#include "playback/geometry/OutputGeometry.h"

#include "ImageDifference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The origin is (0, 0), so path coordinates in these tests are also pixel coordinates of the
// painted images.
const QRectF kSurface(0, 0, 300, 200);
// Where a cut falls shifts an edge's coverage by a rounding step at most.
constexpr int kRounding = 2;

QImage paint(const std::function<void(QPainter&)>& draw)
{
    QImage image(kSurface.size().toSize(), QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so without this fill two paintings
    // of the same path could differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// Far enough out to be cut, near enough for Qt to draw the uncut figure quickly.
QPainterPath farReachingFigure(Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    // The edges on both sides of (150, 120) cross the surface: the first enters at the left near y
    // = 70, the second leaves at the right near y = 26. The figure covers what lies below them.
    path.moveTo(-90000, -30000);
    path.lineTo(150, 120);
    path.lineTo(80000, -50000);
    path.lineTo(120, 90000);
    path.lineTo(-60000, 70000);
    path.closeSubpath();
    path.addPolygon(QPolygonF({QPointF(40, 40), QPointF(160, 60), QPointF(120, 130), QPointF(50, 110)}));
    path.closeSubpath(); // wholly inside
    // The first edge runs down the surface near x = 230, with the filled side to its left. It
    // turns the same way as the first figure, so pixel (100, 150) is covered twice: empty under
    // the odd-even rule, black under winding.
    path.moveTo(200, -40000);
    path.lineTo(260, 40000);
    path.lineTo(-40000, 100);
    path.closeSubpath();
    return path;
}

TEST(OutputGeometry, CutFillsLeaveTheSurfaceAsItWas)
{
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        const QPainterPath figure = farReachingFigure(rule);
        // If the figure were already within the limits, comparing it with its cut would prove
        // nothing.
        ASSERT_FALSE(emf::withinRasterLimits(figure.controlPointRect(), kSurface));
        // A fill has no pen, so the box takes 0 here; the stroke tests pass their pen width.
        const QPainterPath cut = emf::cutForFill(figure, emf::cuttingBox(kSurface, 0));
        EXPECT_TRUE(emf::withinRasterLimits(cut.controlPointRect(), kSurface));
        const auto fill = [](const QPainterPath& path) {
            return paint([&](QPainter& p) { p.fillPath(path, Qt::black); });
        };
        EXPECT_LE(testsupport::largestChannelDifference(fill(cut), fill(figure)), kRounding) << "fill rule " << rule;
    }
}

TEST(OutputGeometry, CutStrokesLeaveTheSurfaceAsItWas)
{
    QPainterPath line;
    line.moveTo(-70000, 30);
    line.lineTo(150, 100);
    line.lineTo(90000, 170);
    // The line is left open, since addRect starts a subpath of its own. An edge added by the cut
    // would be stroked too, and would show if it crossed the surface.
    line.lineTo(150, -60000);
    line.addRect(QRectF(20, 20, 50, 50)); // inside, closed: keeps its joins
    const double width = 9;
    ASSERT_FALSE(emf::withinRasterLimits(line.controlPointRect(), kSurface));
    const QPainterPath cut = emf::cutForStroke(line, emf::cuttingBox(kSurface, width));
    const auto stroke = [&](const QPainterPath& path) {
        return paint([&](QPainter& p) {
            QPen pen(Qt::black, width);
            pen.setJoinStyle(Qt::MiterJoin);
            p.strokePath(path, pen);
        });
    };
    EXPECT_LE(testsupport::largestChannelDifference(stroke(cut), stroke(line)), kRounding);
    EXPECT_TRUE(emf::withinRasterLimits(cut.controlPointRect(), kSurface));
}

// A curved figure that shares a path with a far-off one keeps its curves: flattened, its
// antialiased edges would step along the polygon's chords.
TEST(OutputGeometry, CurvesInsideTheBoxAreNotFlattened)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // This triangle ends at x = -70000 and paints nothing on the surface; it only pushes the
    // path's bounds past the limits.
    path.moveTo(-90000, -30000);
    path.lineTo(-80000, 90000);
    path.lineTo(-70000, -30000);
    path.closeSubpath();
    // Fractional bounds leave many edge pixels partly covered, so a small shift of the curve shows
    // as a change of grey.
    path.addEllipse(QRectF(30.3, 20.7, 240.2, 160.1));
    path.addEllipse(QRectF(120.4, 80.2, 60.1, 40.3)); // a hole
    ASSERT_FALSE(emf::withinRasterLimits(path.controlPointRect(), kSurface));

    const QPainterPath filled = emf::cutForFill(path, emf::cuttingBox(kSurface, 0));
    const auto fill = [](const QPainterPath& p) { return paint([&](QPainter& q) { q.fillPath(p, Qt::black); }); };
    EXPECT_LE(testsupport::largestChannelDifference(fill(filled), fill(path)), kRounding);

    const double width = 3;
    const QPainterPath stroked = emf::cutForStroke(path, emf::cuttingBox(kSurface, width));
    const auto stroke = [&](const QPainterPath& p) {
        return paint([&](QPainter& q) { q.strokePath(p, QPen(Qt::black, width)); });
    };
    EXPECT_LE(testsupport::largestChannelDifference(stroke(stroked), stroke(path)), kRounding);
}

TEST(OutputGeometry, FiguresNearTheSurfaceAreLeftAlone)
{
    EXPECT_TRUE(emf::withinRasterLimits(QRectF(-6000, -6000, 12000, 12000), kSurface));
    // Only the width is infinite; the other values are ordinary, so the right edge alone must fail
    // the check.
    EXPECT_FALSE(emf::withinRasterLimits(QRectF(0, 0, qInf(), 10), kSurface));
}

TEST(OutputGeometry, PixelsWithinTheSurfaceStayInRangeForFarOffBounds)
{
    const QRect surface(0, 0, 300, 200);
    // Computed in double, as the product, just under 2^33, overflows a 32-bit int. Converting such
    // a value to int is undefined in C++, so bounds have to be limited before they become pixels.
    const double far = 2147483647.0 * 4;
    const struct {
        const char* name;
        QRectF bounds;
        // Both corners are inclusive and partly covered pixels count: x from 10.5 to 40.5 gives 10
        // to 40, while a right edge at exactly 50 ends at pixel 49. QRect compares coordinates, so
        // an empty result must equal QRect() itself, not just any empty rectangle.
        QRect pixels;
    } cases[] = {
        {"inside", QRectF(10.5, 20.25, 30, 40), QRect(QPoint(10, 20), QPoint(40, 60))},
        {"partly off the surface", QRectF(-50, 150, 100, 100), QRect(QPoint(0, 150), QPoint(49, 199))},
        {"reaching to 2^33", QRectF(100, 100, far, far), QRect(QPoint(100, 100), QPoint(299, 199))},
        {"wholly beyond 2^31", QRectF(far, far, 10, 10), QRect()},
        {"no width", QRectF(5, 5, 0, 10), QRect()},
        {"not a number", QRectF(qQNaN(), 0, 10, 10), QRect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emf::pixelsWithin(c.bounds, surface), c.pixels) << c.name;
}

} // namespace
