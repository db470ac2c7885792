#include "playback/raster/FloodFill.h"

#include "playback/base/Deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <vector>

namespace {

using emf::FloodFill;
using emf::FloodTest;

// The pixels a fill takes, found the plain way: every 4-neighbour the test accepts, one at a
// time from the seed.
std::vector<bool> reachedPlainly(const QImage& page, QPoint seed, const FloodTest& test)
{
    std::vector<bool> reached(std::size_t(page.width() * page.height()), false);
    if (!test.accepts(page.pixel(seed)))
        return reached;
    std::deque<QPoint> next{seed};
    reached[std::size_t(seed.y() * page.width() + seed.x())] = true;
    while (!next.empty()) {
        const QPoint p = next.front();
        next.pop_front();
        for (const QPoint q : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
            const auto at = std::size_t(q.y() * page.width() + q.x());
            if (page.rect().contains(q) && !reached[at] && test.accepts(page.pixel(q))) {
                reached[at] = true;
                next.push_back(q);
            }
        }
    }
    return reached;
}

// A page of walls in the border colour with gaps, pockets and blends near the tolerances, on
// a width that leaves rows a few pixels past a multiple of four: runs of every length that end
// at the page's edges, run round the walls and come back into rows searched before.
QImage mazePage()
{
    QImage page(103, 61, QImage::Format_RGB32);
    page.fill(qRgb(255, 255, 255));
    std::uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const QRgb shades[] = {qRgb(0, 0, 0), qRgb(95, 95, 95), qRgb(97, 0, 0), qRgb(206, 206, 206),
                           qRgb(208, 255, 255), qRgb(255, 255, 255)};
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const bool wall = (x % 9 == 4 && y % 13 != 6) || (y % 7 == 3 && x % 17 > 2);
            if (wall || next() % 11 == 0)
                page.setPixel(x, y, shades[next() % (wall ? 3 : 6)]);
        }
    }
    return page;
}

// The fill's own search, labelling runs as it finds them and skipping the row it came from,
// takes exactly the pixels the plain search takes, to the border colour and over the surface
// colour, from seeds in open space, in pockets, at the page's corners and on a refused pixel.
TEST(FloodFill, TakesThePixelsAPlainSearchTakes)
{
    const QImage original = mazePage();
    const struct {
        QPoint seed;
        FloodTest test;
    } cases[] = {
        {{0, 0}, {qRgb(0, 0, 0), true}},          {{50, 30}, {qRgb(0, 0, 0), true}},
        {{102, 60}, {qRgb(0, 0, 0), true}},       {{5, 6}, {qRgb(255, 255, 255), false}},
        {{60, 40}, {qRgb(255, 255, 255), false}}, {{4, 0}, {qRgb(0, 0, 0), true}},
        {{1, 1}, {qRgb(200, 200, 200), false}},
    };
    for (const auto& c : cases) {
        QImage page = original;
        FloodFill fills;
        emf::Deadline deadline(std::chrono::seconds(60));
        const FloodFill::Area area = fills.find(page, c.seed, c.test, deadline);
        const std::vector<bool> expected = reachedPlainly(original, c.seed, c.test);
        int count = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const bool taken = area.label != 0 && area.box.contains(x, y) && fills.takes(area, x, y);
                const bool plain = expected[std::size_t(y * page.width() + x)];
                count += plain;
                ASSERT_EQ(taken, plain) << "seed " << c.seed.x() << "," << c.seed.y() << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(area.label == 0, count == 0);
    }
}

} // namespace
