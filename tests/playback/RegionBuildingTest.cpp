// Regions built in one pass: the band builder for rectangles in any order and the scan
// conversion of polygons, each checked pixel by pixel against a brute-force reference on small
// random cases, and for the form QRegion relies on (bands sorted, runs apart, equal bands joined).

#include "playback/geometry/RegionBands.h"
#include "playback/geometry/ScanConversion.h"

#include <gtest/gtest.h>

#include <QPolygon>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using emf::regionFromPolygons;
using emf::regionFromRects;

// What QRegion's operations assume of its rectangles, and what joining equal bands adds.
void expectCanonical(const QRegion& region)
{
    std::vector<QRect> rects(region.begin(), region.end());
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const QRect& a = rects[i - 1];
        const QRect& b = rects[i];
        if (a.top() == b.top()) {
            ASSERT_EQ(a.bottom(), b.bottom()) << "a band's rectangles share their rows";
            ASSERT_GT(b.left(), a.right() + 1) << "runs of a band neither overlap nor touch";
        } else {
            ASSERT_GT(b.top(), a.bottom()) << "bands come top to bottom without overlapping";
        }
    }
    // Two bands that touch differ in their runs.
    std::size_t start = 0;
    std::vector<std::pair<int, int>> previous;
    int previousBottom = 0;
    bool havePrevious = false;
    while (start < rects.size()) {
        std::size_t end = start;
        std::vector<std::pair<int, int>> runs;
        while (end < rects.size() && rects[end].top() == rects[start].top()) {
            runs.emplace_back(rects[end].left(), rects[end].right());
            ++end;
        }
        if (havePrevious && previousBottom + 1 == rects[start].top()) {
            ASSERT_NE(runs, previous) << "equal touching bands are one band, at row " << rects[start].top();
        }
        previous = runs;
        previousBottom = rects[start].bottom();
        havePrevious = true;
        start = end;
    }
}

// ---- rectangles --------------------------------------------------------------------------

std::vector<QRect> randomRects(std::mt19937& random, int count, int extent)
{
    std::uniform_int_distribution<int> coordinate(-4, extent);
    std::uniform_int_distribution<int> size(0, extent / 3);
    std::vector<QRect> rects;
    for (int i = 0; i < count; ++i)
        rects.emplace_back(coordinate(random), coordinate(random), size(random), size(random));
    return rects;
}

TEST(RegionFromRects, IsTheUnionOfTheRectanglesWithinTheBox)
{
    std::mt19937 random(7);
    const QRect box(0, 0, 40, 30);
    for (int trial = 0; trial < 300; ++trial) {
        const std::vector<QRect> rects = randomRects(random, 1 + trial % 25, 44);
        const QRegion region = regionFromRects(rects, box);
        expectCanonical(region);
        for (int y = -5; y < 50; ++y) {
            for (int x = -5; x < 50; ++x) {
                bool covered = false;
                for (const QRect& r : rects)
                    covered = covered || r.contains(x, y);
                ASSERT_EQ(region.contains(QPoint(x, y)), covered && box.contains(x, y))
                    << "trial " << trial << " at " << x << ", " << y;
            }
        }
    }
}

TEST(RegionFromRects, TakesARegionRecordsBandsAsTheyAre)
{
    // Bands as GDI writes them, and the same rectangles shuffled: one region.
    const std::vector<QRect> banded = {QRect(0, 0, 5, 2), QRect(8, 0, 2, 2), QRect(2, 2, 9, 3), QRect(0, 7, 1, 1)};
    const std::vector<QRect> shuffled = {banded[2], banded[0], banded[3], banded[1]};
    const QRect box(-100, -100, 200, 200);
    const QRegion expected = QRegion(banded[0]) + banded[1] + banded[2] + banded[3];
    EXPECT_EQ(regionFromRects(banded, box), expected);
    EXPECT_EQ(regionFromRects(shuffled, box), expected);
    EXPECT_EQ(regionFromRects(shuffled, box).rectCount(), 4);
}

TEST(RegionFromRects, JoinsTouchingRectanglesAndEqualBands)
{
    // Side by side, one above the other, and one covering another: one rectangle in the end.
    const std::vector<QRect> rects = {QRect(0, 0, 5, 5), QRect(5, 0, 5, 5), QRect(0, 5, 10, 5), QRect(2, 2, 3, 3)};
    const QRegion region = regionFromRects(rects, QRect(0, 0, 100, 100));
    EXPECT_EQ(region.rectCount(), 1);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 10, 10));
    EXPECT_TRUE(regionFromRects({}, QRect(0, 0, 10, 10)).isEmpty());
    EXPECT_TRUE(regionFromRects(rects, QRect(50, 50, 10, 10)).isEmpty()) << "nothing inside the box";
}

// ---- polygons ----------------------------------------------------------------------------

// Whether pixel (x, y) is inside, by the rule the scan conversion follows, in whole numbers:
// each edge crossing row y at or left of x counts (a top end is on the edge, a bottom end not).
bool insideByBruteForce(const std::vector<QPolygon>& polygons, Qt::FillRule rule, int x, int y)
{
    int count = 0;
    for (const QPolygon& polygon : polygons) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            QPoint a = polygon[i];
            QPoint b = polygon[(i + 1) % polygon.size()];
            if (a.y() == b.y())
                continue;
            const int winding = b.y() > a.y() ? 1 : -1;
            if (a.y() > b.y())
                std::swap(a, b);
            if (y < a.y() || y >= b.y())
                continue;
            // The crossing's x is a.x + (y - a.y) * dx / dy; at or left of x when:
            const std::int64_t dx = b.x() - a.x(), dy = b.y() - a.y();
            if (std::int64_t(y - a.y()) * dx <= std::int64_t(x - a.x()) * dy)
                count += rule == Qt::WindingFill ? winding : 1;
        }
    }
    return rule == Qt::WindingFill ? count != 0 : (count & 1) != 0;
}

std::vector<QPolygon> randomPolygons(std::mt19937& random, int extent)
{
    std::uniform_int_distribution<int> coordinate(-6, extent + 6);
    std::uniform_int_distribution<int> figures(1, 3);
    std::uniform_int_distribution<int> points(3, 9);
    std::vector<QPolygon> polygons;
    for (int f = figures(random); f > 0; --f) {
        QPolygon polygon;
        for (int p = points(random); p > 0; --p)
            polygon.append(QPoint(coordinate(random), coordinate(random)));
        polygons.push_back(polygon);
    }
    return polygons;
}

TEST(RegionFromPolygons, LightsThePixelsWhoseCentresAreInside)
{
    std::mt19937 random(11);
    // A narrow box counts crossings column by column, a wide one sorts them: both must agree
    // with the reference on the pixels they share.
    const QRect narrow(0, 0, 30, 30);
    const QRect wide(-2000, 0, 4030, 30);
    for (int trial = 0; trial < 400; ++trial) {
        const std::vector<QPolygon> polygons = randomPolygons(random, 30);
        const Qt::FillRule rule = trial % 2 ? Qt::WindingFill : Qt::OddEvenFill;
        for (const QRect& box : {narrow, wide}) {
            const QRegion region = regionFromPolygons(polygons, rule, box);
            expectCanonical(region);
            for (int y = -3; y < 34; ++y) {
                for (int x = -3; x < 34; ++x) {
                    const bool expected = box.contains(x, y) && insideByBruteForce(polygons, rule, x, y);
                    ASSERT_EQ(region.contains(QPoint(x, y)), expected)
                        << "trial " << trial << (rule == Qt::WindingFill ? " winding" : " alternate") << " box "
                        << box.width() << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(RegionFromPolygons, KeepsGdisEdgeRule)
{
    // A square on whole pixels: its left and top edges are in, its right and bottom edges out.
    const QPolygon square({QPoint(2, 3), QPoint(7, 3), QPoint(7, 7), QPoint(2, 7)});
    const QRegion region = regionFromPolygons(std::vector<QPolygon>{square}, Qt::OddEvenFill, QRect(0, 0, 20, 20));
    EXPECT_EQ(region, QRegion(2, 3, 5, 4));
    // The same square twice: gone under the alternate rule, kept under winding.
    const std::vector<QPolygon> twice = {square, square};
    EXPECT_TRUE(regionFromPolygons(twice, Qt::OddEvenFill, QRect(0, 0, 20, 20)).isEmpty());
    EXPECT_EQ(regionFromPolygons(twice, Qt::WindingFill, QRect(0, 0, 20, 20)), QRegion(2, 3, 5, 4));
}

TEST(RegionFromPolygons, KeepsToTheBoxWhateverTheVertices)
{
    // Corners 2^30 away (beyond what the edge arithmetic takes, so held at 2^24): the box whole.
    const int far = 1 << 30;
    const QPolygon huge({QPoint(-far, -far), QPoint(far, -far), QPoint(far, far), QPoint(-far, far)});
    const QRect box(0, 0, 50, 40);
    EXPECT_EQ(regionFromPolygons(std::vector<QPolygon>{huge}, Qt::WindingFill, box), QRegion(box));
    EXPECT_TRUE(regionFromPolygons(std::vector<QPolygon>{huge}, Qt::WindingFill, QRect()).isEmpty());
    // A long zigzag: many crossings on every row, all counted.
    QPolygon zigzag;
    for (int i = 0; i < 400; ++i)
        zigzag.append(QPoint(i % 37, i % 2 ? 0 : 40));
    const QRegion region = regionFromPolygons(std::vector<QPolygon>{zigzag}, Qt::OddEvenFill, box);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), insideByBruteForce({zigzag}, Qt::OddEvenFill, x, y)) << x << ", " << y;
}

} // namespace
