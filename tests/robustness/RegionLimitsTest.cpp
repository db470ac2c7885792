// Crafted pages of the kinds that crashed or froze the player through regions, clips and bounds
// arithmetic: clips of a million rectangles, clip paths of thousands of slanted teeth or
// figures, painted regions of tens of thousands of rectangles in any order, clips moved far
// off, and text and ROP2 shapes 2^31 pixels away. Each plays under the watchdog at the
// preview's size, a page's and a maximised window's, and the black square drawn after the
// hostile records shows that playback went on to the end.

#include "EmfWriter.h"
#include "HostilePage.h"
#include "PreviewRender.h"
#include "Watchdog.h"
#include "metafile/Metafile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

using emfwriter::EmfWriter;
using emfwriter::Point;

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr std::uint32_t kOffsetClipRgn = 26, kSelectClipPath = 67, kPolyPolygon16 = 91;
constexpr int kRedBrush = 1;

// A thousand stripes a pixel wide across the writer's page, two pixels apart.
std::vector<QRect> stripes(bool vertical)
{
    std::vector<QRect> rects;
    for (int i = 0; i < 2000; i += 2)
        rects.push_back(vertical ? QRect(i, 0, 1, 2000) : QRect(0, i, 2000, 1));
    return rects;
}

void grid(EmfWriter& w, int secondMode)
{
    w.extSelectClipRgn(RGN_COPY, stripes(true));
    w.extSelectClipRgn(secondMode, stripes(false));
}

void fillPage(EmfWriter& w)
{
    w.createBrush(kRedBrush, 0, 0x0000FF);
    w.selectObject(kRedBrush);
    w.rectangle(-10, -10, 2100, 2100);
}

// Small rectangles in rows, each apart from the next, shuffled: a region record with no order.
std::vector<QRect> scatteredRects(int count)
{
    std::vector<QRect> rects;
    for (int i = 0; i < count; ++i)
        rects.emplace_back((i % 250) * 3, (i / 250) * 4, 2, 3);
    std::shuffle(rects.begin(), rects.end(), std::mt19937(3));
    return rects;
}

// A comb of slanted teeth, each a few output pixels wide and leaning far: every row of the
// clip has its own runs.
void combClipPath(EmfWriter& w, int teeth)
{
    w.setMapMode(8); // MM_ANISOTROPIC, tenths of a device pixel
    w.setWindowExt(7940, 11230);
    w.setViewportExt(794, 1123);
    std::vector<Point> points{{0, 11000}};
    const double width = 7900.0 / teeth;
    for (int i = 0; i < teeth; ++i) {
        const int x = int(i * width);
        points.push_back({x, 11000});
        points.push_back({x + int(width / 4) + 3000, 0});
        points.push_back({x + int(width / 2) + 3000, 0});
        points.push_back({x + int(width / 2), 11000});
    }
    points.push_back({7900, 11000});
    w.beginPath();
    w.polygon(points);
    w.endPath();
    w.record(kSelectClipPath, {RGN_COPY});
    fillPage(w);
}

struct RegionCase {
    const char* name;
    std::function<void(EmfWriter&)> write;
};

std::vector<RegionCase> regionCases()
{
    return {
        {"grid_clip_of_a_million_rectangles",
         [](EmfWriter& w) {
             grid(w, RGN_AND);
             fillPage(w);
         }},
        {"grid_clip_xor",
         [](EmfWriter& w) {
             grid(w, RGN_XOR);
             fillPage(w);
         }},
        {"grid_clip_diff_then_or_a_grid_beside_it",
         [](EmfWriter& w) {
             grid(w, RGN_DIFF);
             std::vector<QRect> moved = stripes(false);
             for (QRect& r : moved)
                 r.translate(0, 1);
             w.extSelectClipRgn(RGN_OR, moved);
             fillPage(w);
         }},
        {"grid_clip_under_rop2_and_a_wide_pen",
         [](EmfWriter& w) {
             grid(w, RGN_AND);
             w.setRop2(7); // R2_XORPEN
             w.createPen(2, 0, 9, 0x00FF00);
             w.selectObject(2);
             fillPage(w);
             w.ellipse(50, 50, 700, 1000);
         }},
        {"grid_clip_switched_on_and_off_with_drawing_between",
         [](EmfWriter& w) {
             grid(w, RGN_AND);
             w.createBrush(kRedBrush, 0, 0x0000FF);
             w.selectObject(kRedBrush);
             for (int i = 0; i < 100; ++i) {
                 w.saveDc();
                 w.extSelectClipRgn(RGN_COPY, {}, true);
                 w.rectangle(i * 7, 0, i * 7 + 5, 5);
                 w.restoreDc(-1);
                 w.rectangle(i * 7, 10, i * 7 + 5, 1100);
             }
         }},
        {"grid_clip_moved_far_off_and_back",
         [](EmfWriter& w) {
             grid(w, RGN_AND);
             for (int i = 0; i < 40; ++i)
                 w.record(kOffsetClipRgn, {kMax, kMax});
             for (int i = 0; i < 40; ++i)
                 w.record(kOffsetClipRgn, {kMin, kMin});
             fillPage(w);
         }},
        {"clip_path_comb_of_500_slanted_teeth", [](EmfWriter& w) { combClipPath(w, 500); }},
        {"clip_path_of_40000_figures",
         [](EmfWriter& w) {
             std::vector<std::vector<Point>> squares;
             for (int y = 0; y + 2 <= 800; y += 4)
                 for (int x = 0; x + 2 <= 800; x += 4)
                     squares.push_back({{x, y}, {x + 2, y}, {x + 1, y + 3}});
             w.beginPath();
             w.polyPoly(kPolyPolygon16, squares, true);
             w.endPath();
             w.record(kSelectClipPath, {RGN_COPY});
             w.record(kSelectClipPath, {RGN_XOR}); // no path left: ignored
             fillPage(w);
         }},
        {"clip_path_zigzag_of_100000_page_high_edges",
         [](EmfWriter& w) {
             // Every edge crosses every row: the rows' crossings are counted column by column.
             std::vector<Point> points;
             for (int i = 0; i < 100000; ++i)
                 points.push_back({(i * 7) % 790, i % 2 ? 0 : 1120});
             w.beginPath();
             w.polygon(points);
             w.endPath();
             w.record(kSelectClipPath, {RGN_COPY});
             fillPage(w);
         }},
        {"clip_region_of_100000_bands_on_a_20000_pixel_device",
         [](EmfWriter& w) {
             // The device is as tall as 100,000 rows: the page's output rows each take many.
             std::vector<QRect> bands;
             for (int y = 0; y < 100000; ++y)
                 bands.emplace_back((y * 37) % 19000, y, 1 + y % 50, 1);
             w.setMapMode(8);
             w.setWindowExt(794, 1123);
             w.setViewportExt(794, 1123);
             w.extSelectClipRgn(RGN_COPY, bands);
             fillPage(w);
         }},
        {"clip_regions_at_the_ends_of_32_bits",
         [](EmfWriter& w) {
             w.extSelectClipRgn(RGN_COPY, {QRect(QPoint(kMin, kMin), QPoint(kMax - 1, kMax - 1))});
             w.extSelectClipRgn(RGN_XOR, {QRect(QPoint(kMin, 0), QPoint(kMax - 1, 10)), QRect(5, kMin, 10, 100)});
             w.record(kOffsetClipRgn, {kMax, kMin});
             w.intersectClipRect(kMin, kMin, kMax, kMax);
             w.excludeClipRect(kMin, 0, kMax, 1);
             fillPage(w);
         }},
        {"frame_of_60000_shuffled_rectangles",
         [](EmfWriter& w) {
             w.createBrush(kRedBrush, 0, 0x0000FF);
             w.frameRgn(kRedBrush, 1, 1, scatteredRects(60000));
             w.frameRgn(kRedBrush, kMax, kMin, scatteredRects(6000));
         }},
        {"fill_paint_and_invert_of_60000_rectangles",
         [](EmfWriter& w) {
             w.createBrush(kRedBrush, 0, 0x0000FF);
             w.fillRgn(kRedBrush, scatteredRects(60000));
             w.selectObject(kRedBrush);
             w.paintRgn(scatteredRects(60000));
             w.invertRgn(scatteredRects(60000));
         }},
        {"painted_regions_at_the_ends_of_32_bits",
         [](EmfWriter& w) {
             const QRect huge(QPoint(kMin, kMin), QPoint(kMax - 1, kMax - 1));
             w.createBrush(kRedBrush, 0, 0x0000FF);
             w.fillRgn(kRedBrush, {huge, QRect(kMax - 5, 0, 5, 5)});
             w.frameRgn(kRedBrush, 3, 3, {huge});
             w.invertRgn({huge});
         }},
        {"text_with_advances_of_2e31",
         [](EmfWriter& w) {
             w.createFont(2, -80, "Liberation Sans");
             w.selectObject(2);
             w.extTextOutW(100, 500, "AB", {kMax, kMax});
             w.extTextOutW(100, 700, "AB", {kMin, kMax});
             // Opaque and clipped to a rectangle at the ends of 32 bits.
             w.extTextOutW(100, 900, "AB", {kMax, kMin}, 6, kMin, kMin, kMax, kMax);
         }},
        {"rop2_shape_2e31_pixels_off_the_page",
         [](EmfWriter& w) {
             w.setRop2(2); // R2_NOTMERGEPEN
             w.createPen(2, 0, 12, 0x0000FF);
             w.selectObject(2);
             w.setWorldTransform(1e5f, 0, 0, 1e5f, 0, 0);
             w.rectangle(30000, 30000, 40000, 40000);
             w.rectangle(-40000, -40000, -30000, -30000);
         }},
    };
}

const QSize kSizes[] = {QSize(234, 331), QSize(600, 848), QSize(2000, 2000)};

class RegionLimits : public testing::TestWithParam<std::tuple<RegionCase, QSize>> {};

TEST_P(RegionLimits, PlaybackEndsInTimeAndGoesOnAfterTheHostileRecords)
{
    const auto& [c, size] = GetParam();
    const QByteArray data = robustness::withMarkerSquare(c.write);
    std::vector<std::byte> bytes(std::size_t(data.size()));
    std::memcpy(bytes.data(), data.constData(), bytes.size());
    QImage page;
    const long peakBefore = robustness::peakMemoryKb();
    robustness::runWithWatchdog(c.name, [&, size = size] {
        if (const auto metafile = emf::Metafile::fromBytes(bytes))
            page = testsupport::renderPreview(*metafile, size);
    });
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(robustness::peakMemoryKb() - peakBefore, robustness::kMaxGrowthKb) << "playback took more than 1 GB";
    const QPoint marker = robustness::markerPixel(size);
    EXPECT_LT(qGray(page.pixel(marker)), 50) << "the square after the hostile records is missing";
}

INSTANTIATE_TEST_SUITE_P(Crafted, RegionLimits, testing::Combine(testing::ValuesIn(regionCases()), testing::ValuesIn(kSizes)),
                         [](const testing::TestParamInfo<std::tuple<RegionCase, QSize>>& info) {
                             const QSize size = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.width())
                                 + "x" + std::to_string(size.height());
                         });

// The first glyph of a run whose next advance is 2^31 units is still drawn where it stands.
TEST(RegionLimitsText, TheGlyphBeforeAnAdvanceOf2e31IsDrawn)
{
    EmfWriter w(21000, 29700, 600, 848, 210, 297);
    w.createFont(1, -80, "Liberation Sans");
    w.selectObject(1);
    w.extTextOutW(100, 500, "AB", {kMax, 0});
    const QByteArray data = w.finish();
    const auto metafile = emf::Metafile::fromBytes(std::as_bytes(std::span(data.constData(), std::size_t(data.size()))));
    ASSERT_TRUE(metafile);
    const QImage page = testsupport::renderPreview(*metafile, QSize(600, 848));
    int ink = 0;
    for (int y = 500; y < 580; ++y)
        for (int x = 100; x < 160; ++x)
            ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(ink, 200) << "the A is missing";
}

} // namespace
