// Crafted files that ask for far more than any real page: huge counts, deep SaveDC nesting,
// enormous coordinates, pens and bitmaps. Each is played under the watchdog, and a black square
// drawn after the hostile records shows that playback went on to the end.

#include "EmfWriter.h"
#include "HostilePage.h"
#include "PreviewRender.h"
#include "Watchdog.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using emfwriter::EmfWriter;
using emfwriter::Payload;

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

struct HostileCase {
    const char* name;
    std::function<void(EmfWriter&)> write;
};

void polyline32(EmfWriter& w, std::uint32_t type, const std::vector<std::pair<int, int>>& points)
{
    Payload p;
    p.rect(0, 0, 0, 0).u32(std::uint32_t(points.size()));
    for (auto [x, y] : points)
        p.i32(x).i32(y);
    w.record(type, p);
}

// EMR_STRETCHDIBITS of a bitmap whose header claims the given size, with a few bytes of bits.
void stretchDibits(EmfWriter& w, int width, int height, int bitCount)
{
    const int offBmi = 80, cbBmi = 40, offBits = offBmi + cbBmi, cbBits = 16;
    Payload p;
    p.rect(0, 0, 100, 100).i32(0).i32(0).i32(0).i32(0).i32(width).i32(height);
    p.u32(offBmi).u32(cbBmi).u32(offBits).u32(cbBits).u32(0).u32(0x00CC0020).i32(100).i32(100);
    p.u32(40).i32(width).i32(height).u16(1).u16(std::uint16_t(bitCount)).u32(0).u32(cbBits).i32(0).i32(0).u32(0)
        .u32(0);
    for (int i = 0; i < cbBits; ++i)
        p.u8(0x55);
    w.record(81, p);
}

// EMR_EXTTEXTOUTW recorded in the advanced graphics mode, where the mapping stretches glyphs.
void textOutAdvanced(EmfWriter& w, int x, int y, const QString& text)
{
    const int offString = 8 + 16 + 12 + 40;
    const int offDx = offString + int((text.size() * 2 + 3) & ~3);
    Payload p;
    p.rect(0, 0, -1, -1).u32(2).f32(1).f32(1);
    p.i32(x).i32(y).u32(std::uint32_t(text.size())).u32(offString).u32(0).rect(0, 0, -1, -1).u32(offDx);
    p.utf16(text).align4();
    for (qsizetype i = 0; i < text.size(); ++i)
        p.i32(1);
    w.record(84, p);
}

std::vector<HostileCase> hostileCases()
{
    return {
        {"object_indexes_far_outside_the_table",
         [](EmfWriter& w) {
             w.record(38, {-16, 0, 1, 0, 0}); // EMR_CREATEPEN at 0xFFFFFFF0
             w.record(39, {0x7FFFFFFF, 0, 0, 0});
             w.selectObject(0xFFFFFFF0);
             w.selectObject(0x7FFFFFFF);
             w.deleteObject(-1);
             w.selectObject(0x8000FFFF); // no such stock object
         }},
        {"every_slot_of_the_largest_table",
         [](EmfWriter& w) {
             for (int index = 1; index < 65535; ++index)
                 w.createBrush(index, 0, 0x0000FF);
             w.selectObject(65534);
             w.rectangle(0, 0, 50, 50);
         }},
        {"a_million_save_dcs",
         [](EmfWriter& w) {
             for (int i = 0; i < 1000000; ++i)
                 w.saveDc();
             w.restoreDc(1);
         }},
        {"saved_states_each_holding_a_longer_path",
         [](EmfWriter& w) {
             // Every save keeps its own copy of the growing path: 180 kB of file, gigabytes
             // of copies without a cap.
             w.beginPath();
             std::vector<emfwriter::Point> points;
             for (int i = 0; i < 20000; ++i)
                 points.push_back({i % 700, (i * 7) % 1000});
             w.polyline16(points);
             for (int i = 0; i < 4096; ++i) {
                 w.lineTo(i % 500, 7);
                 w.saveDc();
             }
             w.restoreDc(1);
         }},
        {"restore_dc_far_outside_the_stack",
         [](EmfWriter& w) {
             w.restoreDc(kMin);
             w.restoreDc(kMax);
             w.restoreDc(-1000000);
         }},
        {"polyline_announcing_2e31_points", [](EmfWriter& w) { w.record(4, {0, 0, 10, 10, kMin, 1, 1, 5, 5}); }},
        {"polypolygon_announcing_2e32_points",
         [](EmfWriter& w) { w.record(8, {0, 0, 10, 10, 2, -1, -1, 1, 1, 1, 5, 5}); }},
        {"a_million_points",
         [](EmfWriter& w) {
             std::vector<std::pair<int, int>> points;
             for (int i = 0; i < 1000000; ++i)
                 points.emplace_back(450 + i % 50, 450 + (i / 50) % 50);
             polyline32(w, 4, points);
             polyline32(w, 3, points);
         }},
        {"a_path_of_20000_crossing_segments_stroked_and_clipped",
         [](EmfWriter& w) {
             w.beginPath();
             w.moveTo(0, 0);
             for (int i = 0; i < 20000; ++i)
                 w.lineTo((i * 13) % 790, (i * 17) % 1100);
             w.endPath();
             w.record(67, {1}); // EMR_SELECTCLIPPATH, RGN_AND
             w.rectangle(0, 0, 700, 1000);
         }},
        {"coordinates_at_the_ends_of_32_bits",
         [](EmfWriter& w) {
             w.rectangle(kMin, kMin, kMax, kMax);
             w.ellipse(kMin, kMin, kMax, kMax);
             w.roundRect(kMin, kMin, kMax, kMax, kMax, kMax);
             w.record(45, {kMin, kMin, kMax, kMax, kMax, 0, 0, kMax}); // EMR_ARC
             polyline32(w, 4, {{kMin, kMin}, {kMax, kMax}, {kMin, kMax}});
             polyline32(w, 2, {{kMin, kMin}, {kMax, kMax}, {kMin, kMax}, {kMax, kMin}}); // Bézier
             w.intersectClipRect(kMin, kMin, kMax, kMax);
         }},
        {"the_widest_pens",
         [](EmfWriter& w) {
             w.createPen(1, 0, kMax, 0x00FF00);
             w.selectObject(1);
             w.rectangle(10, 10, 700, 1000);
             polyline32(w, 4, {{0, 0}, {kMax, kMax}});
             w.createPen(2, 2 /* PS_DOT */, 1, 0x00FF00);
             w.selectObject(2);
             polyline32(w, 4, {{kMin, kMin}, {kMax, kMax}}); // billions of dots, almost all off the page
         }},
        {"lines_millions_of_pixels_long",
         [](EmfWriter& w) {
             // A mapping that stretches y 121 times: every segment crosses the page from millions
             // of pixels above it to millions below.
             w.setMapMode(8);
             w.setWindowExt(9360, -7020);
             w.setViewportExt(660, 852381);
             w.createPen(1, 0, 2, 0x0000FF);
             w.selectObject(1);
             std::vector<emfwriter::Point> points;
             for (int i = 0; i < 40; ++i)
                 points.push_back({(i * 997) % 9000, i % 2 ? 32767 : -32768});
             w.polyline16(points);
             w.createBrush(2, 0, 0x00FF00);
             w.selectObject(2);
             w.polygon16(points);
         }},
        {"arcs_in_boxes_smaller_than_a_device_pixel",
         [](EmfWriter& w) {
             w.setMapMode(8);
             w.setWindowExt(1438, 1120);
             w.setViewportExt(55, 42);
             w.moveTo(0, 0);
             w.record(55, {40, 362, 45, 364, 46, 3, 100, 100}); // EMR_ARCTO
             w.record(55, {0, 0, 0, 0, 0, 0, 0, 0});
             w.record(41, {10, 10, 0, 0, 0x42B40000}); // EMR_ANGLEARC, radius 0, sweep 90
         }},
        {"wide_pen_lines_under_a_121_times_stretch",
         [](EmfWriter& w) {
             // A pen 14 units wide is 1 pixel across and 6,800 tall here: Qt took 40 s to stroke
             // the thousand segments itself.
             w.setMapMode(8);
             w.setWindowExt(9360, -7020);
             w.setViewportExt(660, 852381);
             w.createPen(1, 0, 14, 0xFF0000);
             w.selectObject(1);
             std::vector<emfwriter::Point> points;
             std::uint32_t random = 1;
             for (int i = 0; i < 1000; ++i) {
                 random = random * 1103515245u + 12345u;
                 points.push_back({int((random >> 8) % 65536) - 32768, int((random >> 4) % 65536) - 32768});
             }
             w.polyline16(points);
         }},
        {"transforms_that_blow_up",
         [](EmfWriter& w) {
             const float inf = std::numeric_limits<float>::infinity();
             const float nan = std::numeric_limits<float>::quiet_NaN();
             w.setWorldTransform(1e30f, 0, 0, 1e30f, 0, 0);
             w.rectangle(0, 0, 100, 100);
             w.setWorldTransform(inf, nan, nan, inf, nan, inf);
             w.ellipse(0, 0, 100, 100);
             w.setWorldTransform(0, 0, 0, 0, 0, 0);
             w.rectangle(0, 0, 100, 100);
             w.setMapMode(8);
             w.setWindowExt(0, 0);
             w.setViewportExt(kMin, kMax);
             w.record(31, {kMax, 0, kMin, 0}); // EMR_SCALEVIEWPORTEXTEX by x/0
             w.rectangle(0, 0, 100, 100);
         }},
        {"bitmaps_claiming_2e31_pixels_a_side",
         [](EmfWriter& w) {
             stretchDibits(w, kMax, kMax, 24);
             stretchDibits(w, 65536, -65536, 32);
             stretchDibits(w, kMin, 1, 1);
         }},
        {"glyphs_a_hundred_thousand_pixels_tall",
         [](EmfWriter& w) {
             w.createFont(1, -1000000, "Liberation Sans");
             w.selectObject(1);
             w.extTextOutW(10, 300, "Polygon and PolyPolygon");
             w.createFont(2, kMin, "Liberation Serif");
             w.selectObject(2);
             w.extTextOutW(10, 300, "WM");
         }},
        {"glyphs_one_pixel_tall_and_thousands_wide",
         [](EmfWriter& w) {
             // A mapping 4,000 times wider than tall: Qt 6.4's FreeType engine crashed drawing
             // glyph images stretched like that.
             w.setMapMode(8);
             w.setWindowExt(1000, 1000);
             w.setViewportExt(4000000, 1000);
             w.createFont(1, -1, "Liberation Sans");
             w.selectObject(1);
             textOutAdvanced(w, 0, 300, "Hello World");
         }},
        {"text_of_a_million_characters",
         [](EmfWriter& w) {
             w.createFont(1, -12, "Liberation Sans");
             w.selectObject(1);
             w.extTextOutW(10, 10, QString(1 << 20, QChar('W')));
         }},
    };
}

using robustness::kMaxGrowthKb;
using robustness::peakMemoryKb;

class Limits : public testing::TestWithParam<HostileCase> {};

TEST_P(Limits, PlaybackEndsInTimeAndGoesOnAfterTheHostileRecords)
{
    const HostileCase& c = GetParam();
    const QByteArray data = robustness::withMarkerSquare(c.write);
    std::vector<std::byte> bytes(std::size_t(data.size()));
    std::memcpy(bytes.data(), data.constData(), bytes.size());
    QImage page;
    const long peakBefore = peakMemoryKb();
    robustness::runWithWatchdog(c.name, [&] {
        const auto metafile = emf::Metafile::fromBytes(bytes);
        if (metafile)
            page = testsupport::renderPreview(*metafile);
    });
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(peakMemoryKb() - peakBefore, kMaxGrowthKb) << "playback took more than 1 GB";
    EXPECT_LT(qGray(page.pixel(190, 190)), 50) << "the square after the hostile records is missing";
}

INSTANTIATE_TEST_SUITE_P(Crafted, Limits, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
