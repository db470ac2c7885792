// One-pixel lines drawn straight into the page (ThinLines.h) against Qt's cosmetic antialiased
// line drawer, which they stand in for: the same pixels, a level of 255 apart at most where
// Qt's running height rounds the other way, under any clip and in any band of the page.

#include "playback/geometry/ThinLines.h"

#include "ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The page is small enough to compare pixel by pixel. Coordinates in the tests are chosen against
// it: ranges such as -60 to 180 run past all four sides, while 0 to 90 stays on it.
const QSize kSurface(120, 90);
const QColor kInk(20, 40, 200);

using Lines = std::vector<std::vector<QPointF>>;

QImage blankPage()
{
    QImage image(kSurface, QImage::Format_RGB32);
    // A background that is not white, so that the blend's rounding shows in every channel.
    image.fill(QColor(250, 230, 180));
    return image;
}

// The polylines (closed: polygons with no brush) drawn by Qt with a cosmetic pen.
QImage drawnByQt(const Lines& lines, bool closed, const QRegion& clip = QRegion())
{
    QImage image = blankPage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // An empty region stands for no clip here. Handing it to setClipRegion would instead clip
    // everything away.
    if (!clip.isEmpty())
        painter.setClipRegion(clip);
    QPen pen(kInk);
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    // QPen's default square cap would lengthen each open end by half the pen's width, so the
    // pixels at the ends would differ.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<QPointF>& line : lines) {
        if (closed)
            painter.drawPolygon(line.data(), int(line.size()));
        else
            painter.drawPolyline(line.data(), int(line.size()));
    }
    return image;
}

// The region goes to the stroker as an argument, while painterClip is set on the painter itself,
// so a test can make the two differ. A stroke that reports false fails the test here, since
// nothing would have been drawn for that line.
QImage drawnThin(const Lines& lines, bool closed, const QRegion* clip = nullptr, const QRect& painterClip = QRect())
{
    QImage image = blankPage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!painterClip.isNull())
        painter.setClipRect(painterClip);
    for (const std::vector<QPointF>& line : lines)
        EXPECT_TRUE(emf::strokeThinPolyline(painter, kInk, clip, line, closed));
    return image;
}

// Compares whole pixel values, so a single level in one channel counts as a difference. The loops
// run over the first image's size, which the second must share.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Lines between random points, every third set on pixel centres as the player's are.
Lines randomLines(int count, double from, double to, unsigned seed)
{
    // A fixed seed repeats the same lines at each run, so the pixel limits in the tests can be
    // tight.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(from, to);
    Lines lines;
    for (int i = 0; i < count; ++i) {
        QPointF a(coordinate(random), coordinate(random)), b(coordinate(random), coordinate(random));
        if (i % 3 == 0) {
            // floor, unlike a cast to int, also rounds negative coordinates down: -3.2 becomes
            // -3.5 and 17.8 becomes 17.5, each the centre of the pixel it fell in.
            a = QPointF(std::floor(a.x()) + 0.5, std::floor(a.y()) + 0.5);
            b = QPointF(std::floor(b.x()) + 0.5, std::floor(b.y()) + 0.5);
        }
        lines.push_back({a, b});
    }
    return lines;
}

struct LineCase {
    const char* name;
    Lines lines;
    bool closed;
};

} // namespace

TEST(ThinLines, DrawTheLinesQtsCosmeticPenDraws)
{
    // A horizontal line at 10.5 covers row 10 exactly, while one at 20 covers half of row 19 and
    // half of row 20. The polyline repeats the point (30.5, 80.5), which gives it a segment of no
    // length.
    const LineCase cases[] = {
        {"along the axes through pixel centres", {{{10.5, 10.5}, {60.5, 10.5}}, {{70.5, 5.5}, {70.5, 80.5}}}, false},
        {"along pixel edges, shared by two rows", {{{10, 20}, {60, 20}}, {{80, 10}, {80, 70}}}, false},
        {"fractional ends", {{{10.3, 30.7}, {55.9, 33.1}}, {{90.2, 12.6}, {93.7, 77.4}}}, false},
        {"within one pixel", {{{20.25, 40.5}, {20.75, 40.5}}, {{30.1, 41.2}, {30.6, 41.9}}}, false},
        {"diagonals either way", {{{5.5, 50.5}, {40.5, 85.5}}, {{100.5, 50.5}, {65.5, 85.5}}}, false},
        {"drawn backwards", {{{110.5, 88.5}, {12.5, 47.5}}, {{50.5, 85.5}, {47.5, 2.5}}}, false},
        {"a polyline whose joins are blended twice", {{{10.5, 60.5}, {30.5, 60.5}, {30.5, 80.5}, {30.5, 80.5}, {5.5, 70.5}}},
         false},
        {"polygons closed back to their start", {{{40.5, 40.5}, {80.5, 45.5}, {60.5, 75.5}}, {{5.5, 5.5}, {25.5, 5.5}, {25.5, 25.5}}},
         true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage ours = drawnThin(c.lines, c.closed);
        const QImage qt = drawnByQt(c.lines, c.closed);
        // The two limits work together: the first bounds how far a pixel may stray, the second how
        // many may stray at all, so a rounding that was off by one along a whole line would still
        // fail.
        EXPECT_LE(testsupport::largestChannelDifference(ours, qt), 1);
        EXPECT_LE(differingPixels(ours, qt), 2);
    }
}

TEST(ThinLines, LayCurvesAsQtsCosmeticPenLaysThem)
{
    // Each moveTo begins a new figure, so no line joins the ellipse, the loop and the last curve.
    // The final lineTo goes on from the curve's end at (20.5, 85.5), which puts a straight piece
    // after a curve in the same figure.
    QPainterPath figures;
    figures.addEllipse(QRectF(8.5, 6.5, 60, 41));
    figures.moveTo(70.5, 80.5);
    figures.cubicTo(140, -30, 20, 20, 112.3, 60.7); // a loop
    figures.moveTo(20.5, 85.5);
    figures.cubicTo(-400, -900, 600, -300, 20.5, 85.5); // back to its start, control points far off
    figures.lineTo(50.5, 60.5);

    QImage qt = blankPage();
    {
        QPainter painter(&qt);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(kInk);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(figures);
    }
    QImage ours = blankPage();
    QPainter painter(&ours);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_TRUE(emf::strokeThinPath(painter, kInk, nullptr, figures));
    painter.end();
    EXPECT_LE(testsupport::largestChannelDifference(ours, qt), 1);
    EXPECT_LE(differingPixels(ours, qt), 6);
}

TEST(ThinLines, StrayFromQtByARoundingInFewPixels)
{
    // Qt's running height rounds the other way in about one line in a hundred.
    const Lines lines = randomLines(400, 0, 90, 7);
    // Ends between 0 and 90 all lie on the 120 by 90 page, so cutting at the device plays no part.
    // One line in a hundred is about four of the 400, and the limit of 40 pixels leaves some ten
    // for each.
    const QImage ours = drawnThin(lines, false);
    const QImage qt = drawnByQt(lines, false);
    EXPECT_LE(testsupport::largestChannelDifference(ours, qt), 1);
    EXPECT_LE(differingPixels(ours, qt), 40);
}

TEST(ThinLines, CutLinesAtTheDeviceAsQtDoes)
{
    // Qt cuts a line to the device with a pixel to spare before it puts it on its grid, which
    // moves the line's height a little; ends far off must cost no more than the device.
    Lines lines = randomLines(300, -60, 180, 11);
    // Crosses the page almost level at a height of 46, since its middle lies at x = 0. The next
    // line does the same downwards, close to x = 61.
    lines.push_back({{-1e7, 45.5}, {1e7, 46.5}});
    lines.push_back({{60.5, -3e9}, {61.5, 3e9}});
    // The squares of these lengths overflow a double, and the line misses the page: at x = 0 it is
    // at 0.5e300. The line after it has an end that is not a number, for which ordered comparisons
    // are false.
    lines.push_back({{-1e300, -1e300}, {1e300, 2e300}});
    lines.push_back({{10.5, std::nan("")}, {40.5, 20.5}});
    const QImage ours = drawnThin(lines, false);
    const QImage qt = drawnByQt(lines, false);
    EXPECT_LE(testsupport::largestChannelDifference(ours, qt), 6);
}

TEST(ThinLines, DrawOnlyInsideTheClip)
{
    // Twelve rectangles in a grid of four by three, 29 pixels apart and growing from 17 x 13 to 28
    // x 35. Gaps remain between them, and the last one reaches past the bottom of the page.
    QRegion clip;
    for (int i = 0; i < 12; ++i)
        clip += QRect(5 + (i % 4) * 29, 3 + (i / 4) * 29, 17 + i, 13 + 2 * i);
    const Lines lines = randomLines(200, -10, 130, 3);
    // The painter is clipped to the bounding rectangle alone, so keeping ink out of the gaps
    // between the rectangles rests on the region passed to the stroker.
    const QImage ours = drawnThin(lines, false, &clip, clip.boundingRect());
    const QImage qt = drawnByQt(lines, false, clip);
    EXPECT_LE(testsupport::largestChannelDifference(ours, qt), 1);
    const QImage page = blankPage();
    // The comparison with Qt lets a level of difference through, so a faint stray pixel could pass
    // it. Outside the clip the background must be untouched to the last level.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!clip.contains(QPoint(x, y))) {
                ASSERT_EQ(ours.pixel(x, y), page.pixel(x, y)) << x << "," << y;
            }
}

TEST(ThinLines, DrawInEachBandWhatTheWholePageShows)
{
    const Lines lines = randomLines(300, -20, 140, 5);
    const QImage whole = drawnThin(lines, false);
    QImage banded = blankPage();
    // Bands begin at 0, 13 and so on up to 78. The last covers rows 78 to 90, one more than the
    // page has, so the copy below stops at row 89.
    for (int top = 0; top < kSurface.height(); top += 13) {
        const QRect band(0, top, kSurface.width(), 13);
        const QRegion bandClip(band);
        const QImage part = drawnThin(lines, false, &bandClip, band);
        for (int y = band.top(); y <= std::min(band.bottom(), kSurface.height() - 1); ++y)
            std::copy_n(part.constScanLine(y), part.bytesPerLine(), banded.scanLine(y));
    }
    // No tolerance here: if a line's rounding depended on where its band begins, a seam would show
    // between bands.
    EXPECT_EQ(banded, whole);
}

TEST(ThinLines, LeaveOtherPaintersToQt)
{
    const std::vector<QPointF> line{{10.5, 10.5}, {50.5, 30.5}};
    // One departure from the setup that the other tests draw with, so a refusal can be put down to
    // that departure.
    struct Refusal {
        const char* name;
        std::function<void(QPainter&)> setUp;
        QColor color;
    };
    const Refusal refusals[] = {
        {"aliased", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }, kInk},
        {"transformed", [](QPainter& p) { p.scale(2, 2); }, kInk},
        {"translucent painter", [](QPainter& p) { p.setOpacity(0.5); }, kInk},
        {"another composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, kInk},
        {"translucent colour", [](QPainter&) {}, QColor(0, 0, 0, 128)},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        QImage image = blankPage();
        // Taken before the painter starts. The two images share their pixels until one is written
        // to, so this copy keeps the blank page.
        const QImage before = image;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        refusal.setUp(painter);
        // A refusal must also leave the page untouched, or a caller that then draws with Qt would
        // blend the line over a partly drawn one.
        EXPECT_FALSE(emf::strokeThinPolyline(painter, refusal.color, nullptr, line, false));
        painter.end();
        EXPECT_EQ(image, before);
    }
    // Here the painter's state and the colour are the accepted ones, and the image's pixel format
    // alone differs.
    QImage grey(kSurface, QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    QPainter painter(&grey);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(emf::strokeThinPolyline(painter, kInk, nullptr, line, false));
}
