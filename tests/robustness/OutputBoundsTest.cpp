// Geometry reaching far past the surface is cut before Qt rasterizes it; the pixels on the
// surface must come out as they would uncut.

#include "PageMetric.h"
#include "playback/OutputBounds.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const QRectF kSurface(0, 0, 300, 200);
// Where a cut falls shifts an edge's coverage by a rounding step at most.
constexpr int kRounding = 2;

QImage paint(const std::function<void(QPainter&)>& draw)
{
    QImage image(kSurface.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// Far enough out to be cut, near enough for Qt to draw the uncut figure quickly.
// The largest difference of any channel between two images of one size, 0 when identical.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QPainterPath farReachingFigure(Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    path.moveTo(-90000, -30000);
    path.lineTo(150, 120);
    path.lineTo(80000, -50000);
    path.lineTo(120, 90000);
    path.lineTo(-60000, 70000);
    path.closeSubpath();
    path.addEllipse(QRectF(40, 40, 120, 90)); // inside: kept as it is
    path.moveTo(200, -40000);
    path.lineTo(260, 40000);
    path.lineTo(-40000, 100);
    path.closeSubpath();
    return path;
}

TEST(OutputBounds, CutFillsLeaveTheSurfaceAsItWas)
{
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        const QPainterPath figure = farReachingFigure(rule);
        ASSERT_TRUE(emf::reachesFarOutside(figure.controlPointRect(), kSurface));
        const QPainterPath cut = emf::boundFilledPath(figure, kSurface);
        EXPECT_FALSE(emf::reachesFarOutside(cut.controlPointRect(), kSurface));
        const auto fill = [](const QPainterPath& path) {
            return paint([&](QPainter& p) { p.fillPath(path, Qt::black); });
        };
        EXPECT_LE(largestDifference(fill(cut), fill(figure)), kRounding) << "fill rule " << rule;
    }
}

TEST(OutputBounds, CutStrokesLeaveTheSurfaceAsItWas)
{
    QPainterPath line;
    line.moveTo(-70000, 30);
    line.lineTo(150, 100);
    line.lineTo(90000, 170);
    line.lineTo(150, -60000);
    line.addRect(QRectF(20, 20, 50, 50)); // inside, closed: keeps its joins
    const double width = 9;
    ASSERT_TRUE(emf::reachesFarOutside(line.controlPointRect(), kSurface, width / 2));
    const QPainterPath cut = emf::boundStrokedPath(line, kSurface, width / 2);
    const auto stroke = [&](const QPainterPath& path) {
        return paint([&](QPainter& p) {
            QPen pen(Qt::black, width);
            pen.setJoinStyle(Qt::MiterJoin);
            p.strokePath(path, pen);
        });
    };
    EXPECT_LE(largestDifference(stroke(cut), stroke(line)), kRounding);
    EXPECT_FALSE(emf::reachesFarOutside(cut.controlPointRect(), kSurface, width / 2));
}

TEST(OutputBounds, FarReachingWidePensAreFilledAsTheirOutline)
{
    // A stretching transform with a wide pen: Qt would stroke it itself, slowly.
    const QTransform stretch = QTransform::fromScale(0.5, 3);
    QPainterPath line;
    line.moveTo(-80000, 10);
    line.lineTo(300, 30);
    line.lineTo(250, -20000);
    line.lineTo(40, 60);
    QPen pen(Qt::black, 8);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    const QImage byQt = paint([&](QPainter& p) {
        p.setTransform(stretch);
        p.strokePath(line, pen);
    });
    const QImage outlined = paint([&](QPainter& p) {
        p.setTransform(stretch);
        const QPainterPath cut = stretch.inverted().map(emf::boundStrokedPath(stretch.map(line), kSurface, 12));
        emf::strokeFarReaching(p, cut, pen, stretch, kSurface);
    });
    // Qt flattens the round joins a little differently: the same line, edges within antialiasing.
    EXPECT_GE(testsupport::inkIou(outlined, byQt), 0.99);
    EXPECT_LE(largestDifference(outlined, byQt), 64);
}

TEST(OutputBounds, FiguresNearTheSurfaceAreLeftAlone)
{
    EXPECT_FALSE(emf::reachesFarOutside(QRectF(-6000, -6000, 12000, 12000), kSurface));
    EXPECT_TRUE(emf::reachesFarOutside(QRectF(0, 0, qInf(), 10), kSurface));
    EXPECT_FALSE(emf::reachesFarOutside(QRectF(0, 0, 10, 10), kSurface, qQNaN()));
}

} // namespace
