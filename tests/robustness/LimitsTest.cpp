// Crafted files that ask for far more than any real page: huge counts, deep SaveDC nesting,
// enormous coordinates, pens and bitmaps. Each is played under the watchdog, and a black square
// drawn after the hostile records shows that playback went on to the end.

#include "EmfWriter.h"
#include "HostilePage.h"
#include "PlusWriter.h"
#include "PreviewRender.h"
#include "Watchdog.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using emfwriter::EmfWriter;
using emfwriter::Payload;

// The ends of the signed 32-bit range, the widest values a record field can hold. Read as an
// unsigned count, kMin is 2,147,483,648.
constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// The name becomes part of the GoogleTest test name, so it must be unique in its list and use only
// letters, digits and underscores. The function adds records between the page's opening saveDc and
// the marker square.
struct HostileCase {
    const char* name;
    std::function<void(EmfWriter&)> write;
};

// Writes a poly record with 32-bit points, chosen by its record number: 2 is a Bézier curve, 3 a
// polygon, 4 a polyline. The count is the true one, so here the points themselves are the load.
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
    // The bitmap header starts after 80 bytes: 8 of record type and size, 16 of bounds and 56 of
    // fixed fields. The bits follow it at 120. These offsets and the 16 bytes of bits stay true
    // whatever size is claimed.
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
    // The string starts at 76: 8 bytes of type and size, 16 of bounds, 12 of graphics mode and
    // scales, 40 of text fields.
    const int offString = 8 + 16 + 12 + 40;
    // The advances must start on a 4-byte boundary, matching align4 below. The 11 characters of
    // "Hello World" take 22 bytes, rounded up to 24, so the advances start at 100.
    const int offDx = offString + int((text.size() * 2 + 3) & ~3);
    Payload p;
    p.rect(0, 0, -1, -1).u32(2).f32(1).f32(1);
    p.i32(x).i32(y).u32(std::uint32_t(text.size())).u32(offString).u32(0).rect(0, 0, -1, -1).u32(offDx);
    p.utf16(text).align4();
    // One advance of a single logical unit for each character; under a stretching mapping each
    // becomes that many device units.
    for (qsizetype i = 0; i < text.size(); ++i)
        p.i32(1);
    w.record(84, p);
}

// Building the list only stores functions; a page's records are written when its test runs. A case
// may leave any mapping, clip or selection behind, since the marker square resets them.
std::vector<HostileCase> hostileCases()
{
    return {
        {"object_indexes_far_outside_the_table",
         [](EmfWriter& w) {
             // As an unsigned index, -16 is 0xFFFFFFF0, which has the top bit that marks stock
             // objects; 0x7FFFFFFF is the largest index without that bit.
             w.record(38, {-16, 0, 1, 0, 0}); // EMR_CREATEPEN at 0xFFFFFFF0
             w.record(39, {0x7FFFFFFF, 0, 0, 0});
             w.selectObject(0xFFFFFFF0);
             w.selectObject(0x7FFFFFFF);
             w.deleteObject(-1);
             w.selectObject(0x8000FFFF); // no such stock object
         }},
        {"every_slot_of_the_largest_table",
         [](EmfWriter& w) {
             // Slot 0 belongs to the metafile itself, so brushes go into 1 to 65534, and the last
             // one is then selected and used.
             for (int index = 1; index < 65535; ++index)
                 w.createBrush(index, 0, 0x0000FF);
             w.selectObject(65534);
             w.rectangle(0, 0, 50, 50);
         }},
        {"a_million_save_dcs",
         [](EmfWriter& w) {
             for (int i = 0; i < 1000000; ++i)
                 w.saveDc();
             // In GDI a positive argument names a saved level counted from the bottom, so 1 is the
             // marker page's own save and everything above it is dropped with it.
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
             // The path is never ended, so it is still growing at each save: 20,000 points here
             // and about 24,000 by the last of the 4096 saves.
             w.polyline16(points);
             for (int i = 0; i < 4096; ++i) {
                 // The extra line makes each saved path differ from the one before. Without it,
                 // sharing one unchanged path between the saves would be enough to pass.
                 w.lineTo(i % 500, 7);
                 w.saveDc();
             }
             w.restoreDc(1);
         }},
        {"restore_dc_far_outside_the_stack",
         [](EmfWriter& w) {
             // Negative arguments count back from the top, and kMin cannot be negated in 32 bits.
             // The other two name a level far above the stack and one far below it, where only the
             // page's own save exists.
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
             // The points go over the same 50 x 50 square 400 times. It starts at (450, 450),
             // clear of the marker square, so its black outline cannot pass for the marker.
             for (int i = 0; i < 1000000; ++i)
                 points.emplace_back(450 + i % 50, 450 + (i / 50) % 50);
             // The same million points are drawn as an open polyline, then as a polygon, which
             // also has to be filled.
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
             // Drawn through the clip made from the self-crossing path, so the clip has to be
             // applied and not just recorded.
             w.rectangle(0, 0, 700, 1000);
         }},
        {"coordinates_at_the_ends_of_32_bits",
         [](EmfWriter& w) {
             // The width, kMax - kMin, is 4,294,967,295 and does not fit a signed 32-bit integer.
             // The same holds for each box in this case that runs from kMin to kMax.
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
             // Each y unit becomes 852381 / 7020, about 121 device units, so a y of 32767 lands
             // nearly 4 million units away, while x shrinks to about 0.07.
             w.setViewportExt(660, 852381);
             w.createPen(1, 0, 2, 0x0000FF);
             w.selectObject(1);
             std::vector<emfwriter::Point> points;
             for (int i = 0; i < 40; ++i)
                 points.push_back({(i * 997) % 9000, i % 2 ? 32767 : -32768});
             w.polyline16(points);
             w.createBrush(2, 0, 0x00FF00);
             w.selectObject(2);
             // The same zigzag is filled as a polygon, so the fill has to cope with the long edges
             // as well as the stroke.
             w.polygon16(points);
         }},
        {"arcs_in_boxes_smaller_than_a_device_pixel",
         [](EmfWriter& w) {
             w.setMapMode(8);
             w.setWindowExt(1438, 1120);
             // One unit becomes about 0.038 of a device unit, so the first arc's box of 5 x 2
             // units is about 0.19 x 0.075.
             w.setViewportExt(55, 42);
             w.moveTo(0, 0);
             w.record(55, {40, 362, 45, 364, 46, 3, 100, 100}); // EMR_ARCTO
             // An empty box whose start and end points both lie on its centre, so neither gives a
             // direction for an angle.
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
                 // A fixed generator, so every run draws the same lines; unsigned arithmetic wraps
                 // without undefined behaviour. The first value, 1103527590, gives the point
                 // (18046, -6166).
                 random = random * 1103515245u + 12345u;
                 points.push_back({int((random >> 8) % 65536) - 32768, int((random >> 4) % 65536) - 32768});
             }
             w.polyline16(points);
         }},
        {"transforms_that_blow_up",
         [](EmfWriter& w) {
             const float inf = std::numeric_limits<float>::infinity();
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // Each transform is followed by a shape, so that its values reach the drawing code.
             // The cases are overflow, infinities with NaNs, and an all-zero matrix that has no
             // inverse.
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
             // A row of kMax pixels at 24 bits would take over 6 GB, so even one row's length
             // overflows 32 bits.
             stretchDibits(w, kMax, kMax, 24);
             // A negative height means rows stored from the top down. The 65536 x 65536 pixels
             // number 2^32, which wraps to 0 in 32 bits, and would take 16 GB at 4 bytes each.
             stretchDibits(w, 65536, -65536, 32);
             stretchDibits(w, kMin, 1, 1);
         }},
        {"glyphs_a_hundred_thousand_pixels_tall",
         [](EmfWriter& w) {
             w.createFont(1, -1000000, "Liberation Sans");
             w.selectObject(1);
             w.extTextOutW(10, 300, "Polygon and PolyPolygon");
             // A negative font height asks for that character height without its sign, and kMin
             // has no positive counterpart in 32 bits.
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
             // 1 << 20 is 1,048,576 characters in a single record.
             w.extTextOutW(10, 10, QString(1 << 20, QChar('W')));
         }},
    };
}

using robustness::kMaxGrowthKb;
using robustness::peakMemoryKb;

// Plays the page under the watchdog: it must end in time, in less than a gigabyte, with the
// marker square drawn.
void expectPlayedThrough(const std::string& name, const QByteArray& data)
{
    std::vector<std::byte> bytes(std::size_t(data.size()));
    std::memcpy(bytes.data(), data.constData(), bytes.size());
    QImage page;
    // The peak is the high-water mark of the whole process and never falls, so the difference
    // counts only what this page takes above every earlier peak.
    const long peakBefore = peakMemoryKb();
    robustness::runWithWatchdog(name, [&] {
        const auto metafile = emf::Metafile::fromBytes(bytes);
        if (metafile)
            page = testsupport::renderPreview(*metafile);
    });
    // A refused file leaves the image null and fails here: these pages must be played, not merely
    // rejected. Stopping also keeps the pixel check below from reading a null image.
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(peakMemoryKb() - peakBefore, kMaxGrowthKb) << "playback took more than 1 GB";
    // The pixel is fixed, so it must stay inside the square at the size renderPreview draws. The
    // limit of 50 in 255 accepts near-black and fails on the white of an untouched page.
    EXPECT_LT(qGray(page.pixel(190, 190)), 50) << "the square after the hostile records is missing";
}

class Limits : public testing::TestWithParam<HostileCase> {};

TEST_P(Limits, PlaybackEndsInTimeAndGoesOnAfterTheHostileRecords)
{
    expectPlayedThrough(GetParam().name, robustness::withMarkerSquare(GetParam().write));
}

INSTANTIATE_TEST_SUITE_P(Crafted, Limits, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// --- EMF+ records ------------------------------------------------------------------------

using emfwriter::PlusBrush;
using emfwriter::PlusPoint;
using emfwriter::PlusRect;
using emfwriter::PlusWriter;
namespace plusobject = emfwriter::plusobject;

// The EMF+ counterpart of HostileCase, with the same rule for names. Its records go between the
// save and the restore of withPlusMarkerSquare.
struct HostilePlusCase {
    const char* name;
    std::function<void(PlusWriter&)> write;
};

// Slots in the EMF+ object table, one for each kind, so that objects used together do not replace
// each other. Image attributes and string formats use slot 7.
constexpr int kPen = 1, kBrush = 2, kImage = 3, kPath = 4, kRegion = 5, kFont = 6;

// A PNG file of a picture of one colour, width x height pixels.
QByteArray plainPng(int width, int height)
{
    // At one bit a pixel, 20,000 x 20,000 pixels take 50 MB here, against 1.6 GB at 32 bits. A
    // single colour also compresses to a small file.
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return file;
}

// An EMF+ page that draws its image object (an EMF+ page itself) times times.
QByteArray pageDrawingItsImage(const QByteArray& picture, int times)
{
    EmfWriter emf;
    PlusWriter plus(emf);
    plus.header(false);
    // The innermost page gets no picture, so its slot stays empty and its draw calls have no image
    // to show; it still paints the small blue rectangle.
    if (!picture.isEmpty())
        plus.object(plusobject::kImage, kImage, PlusWriter::metafileImage(4, picture));
    for (int i = 0; i < times; ++i)
        plus.drawImage(kImage, {0, 0, 100, 100}, {float(i % 50), 0, 500, 700});
    plus.fillRects(PlusBrush::color(0xFF0000FF), {{0, 0, 10, 10}});
    plus.endOfFile();
    return emf.finish();
}

std::vector<HostilePlusCase> hostilePlusCases()
{
    return {
        {"a_million_saves_and_containers",
         [](PlusWriter& w) {
             for (int i = 0; i < 500000; ++i) {
                 // The indexes stop at 499,999, so none equals the 0xFFFFFFFF of the surrounding
                 // save. Nothing is closed here; the restore after the case has to unwind all
                 // million levels.
                 w.save(std::uint32_t(i));
                 w.beginContainerNoParams(std::uint32_t(i));
             }
         }},
        {"a_clip_of_a_hundred_thousand_pieces",
         [](PlusWriter& w) {
             // Each XOR leaves the clip more rectangles to combine the next one with.
             for (int i = 0; i < 100000; ++i)
                 w.setClipRect(3, {float((i * 7) % 790), float((i * 13) % 1120), 1, 1});
             // The squares repeat after 88,480 steps, the least common multiple of 790 and 1120.
             // The last 11,520 XORs therefore cancel earlier squares, leaving 76,960 in the clip
             // for this fill.
             w.fillRects(PlusBrush::color(0xFF00FF00), {{0, 0, 800, 1200}});
         }},
        {"a_region_of_256_nested_unions_set_a_thousand_times",
         [](PlusWriter& w) {
             std::vector<PlusPoint> star;
             // Points alternate between radii of 300 and 120 about (400, 500), going once round,
             // since 200 x 0.0314 is about 6.28.
             for (int i = 0; i < 200; ++i)
                 star.push_back({float(400 + 300 * ((i % 2) ? 1 : 0.4) * std::cos(i * 0.0314)),
                                 float(500 + 300 * ((i % 2) ? 1 : 0.4) * std::sin(i * 0.0314))});
             std::vector<std::uint8_t> types(star.size(), 1);
             // Type 0 starts the figure and 1 is a line; 0x81 is a line with the flag that closes
             // the figure.
             types[0] = 0;
             types.back() = 0x81;
             // Each union takes the tree so far as its left side, so the nesting grows by one
             // level each time. A recursive reader goes 256 levels deep, counting the star at the
             // bottom.
             emfwriter::Payload node = PlusWriter::regionPath(PlusWriter::path(star, types));
             for (int i = 0; i < 255; ++i)
                 node = PlusWriter::regionCombine(2, node, PlusWriter::regionRect({float(i), float(i), 3, 3}));
             w.object(plusobject::kRegion, kRegion, PlusWriter::region(node));
             // Mode 0 replaces the clip and 1 intersects it, so the region is combined again each
             // time and the clip never grows from one round to the next.
             for (int i = 0; i < 1000; ++i)
                 w.setClipRegion(i % 2 ? 1 : 0, kRegion);
             w.fillRegion(kRegion, PlusBrush::color(0xFF00FF00));
         }},
        {"metafile_images_drawing_themselves_a_hundred_times_four_deep",
         [](PlusWriter& w) {
             QByteArray picture;
             // Each level holds one copy of the page below, so the file stays small while the work
             // multiplies. With the 100 draws at the end, the innermost page would be played
             // 100^4, or 100 million, times.
             for (int level = 0; level < 4; ++level)
                 picture = pageDrawingItsImage(picture, 100);
             w.object(plusobject::kImage, kImage, PlusWriter::metafileImage(4, picture));
             for (int i = 0; i < 100; ++i)
                 w.drawImage(kImage, {0, 0, 100, 100}, {0, 0, 700, 900});
         }},
        {"compressed_images_of_hundreds_of_megapixels",
         [](PlusWriter& w) {
             w.object(plusobject::kImage, kImage, PlusWriter::compressedBitmap(20000, 20000, plainPng(20000, 20000)));
             w.drawImage(kImage, {0, 0, 20000, 20000}, {0, 0, 700, 900});
             // Every slot a 16-megapixel picture, each drawn: far more than a page may decode.
             const QByteArray large = plainPng(4000, 4000);
             // The 64 pictures total 1,024 megapixels, about 4 GB at 4 bytes a pixel. All are
             // stored before any is drawn, and slot 3 replaces the huge picture above.
             for (int slot = 0; slot < 64; ++slot)
                 w.object(plusobject::kImage, slot, PlusWriter::compressedBitmap(4000, 4000, large));
             for (int slot = 0; slot < 64; ++slot)
                 w.drawImage(slot, {0, 0, 4000, 4000}, {float(slot), 0, 700, 900});
         }},
        {"path_gradients_of_thousands_of_points_over_the_page",
         [](PlusWriter& w) {
             std::vector<PlusPoint> boundary;
             std::vector<std::uint32_t> colours;
             for (int i = 0; i < 4000; ++i) {
                 // The boundary is a circle of radius 2000 about (400, 500). The page's farthest
                 // corner is about 806 away, so every pixel of the page lies inside the gradient.
                 boundary.push_back({float(400 + 2000 * std::cos(i * 0.00157)), float(500 + 2000 * std::sin(i * 0.00157))});
                 // The largest product, 3999 x 4099 = 16,391,901, fits in 24 bits, so the alpha
                 // byte stays 0xFF.
                 colours.push_back(0xFF000000u | std::uint32_t(i * 4099));
             }
             w.object(plusobject::kBrush, kBrush, PlusWriter::pathGradientBrush(0xFFFFFFFF, {400, 500}, colours, boundary));
             for (int i = 0; i < 100; ++i)
                 w.fillRects(PlusBrush::object(kBrush), {{0, 0, 800, 1200}});
         }},
        {"dashes_a_hundredth_of_a_pixel_long_and_dashed_lines_by_the_million",
         [](PlusWriter& w) {
             emfwriter::PlusPenStyle tiny;
             // Dash lengths are multiples of the pen width, here 1. The diagonal below is about 28
             // million units long, enough for some 1.4 billion dashes, nearly all off the page.
             tiny.dashPattern = {0.01f, 0.01f};
             w.object(plusobject::kPen, kPen, PlusWriter::pen(1, PlusWriter::solidBrush(0xFF000000), tiny));
             w.drawLines(kPen, {{-1e7f, -1e7f}, {1e7f, 1e7f}});
             emfwriter::PlusPenStyle dotted;
             dotted.lineStyle = 2;
             w.object(plusobject::kPen, kPen, PlusWriter::pen(1, PlusWriter::solidBrush(0xFF000000), dotted));
             std::vector<PlusPoint> zigzag;
             for (int i = 0; i < 20000; ++i)
                 zigzag.push_back({float((i * 37) % 800), float(i % 2 ? 0 : 1120)});
             // A dot and its gap take 2 units, so each segment, at least 1120 long, holds about
             // 560 dots: over 11 million for each pass of the zigzag.
             for (int i = 0; i < 5; ++i)
                 w.drawLines(kPen, zigzag);
         }},
        {"coordinates_and_transforms_far_beyond_the_page",
         [](PlusWriter& w) {
             w.object(plusobject::kPen, kPen, PlusWriter::pen(1e6f, PlusWriter::solidBrush(0xFF000000)));
             // The ellipse's box of 0 to 50 becomes -1e9 to 4e9, beyond a signed 32-bit integer,
             // and the points at 1e9 below land near 1e17.
             w.setWorldTransform({1e8f, 0, 0, 1e8f, -1e9f, -1e9f});
             w.fillEllipse(PlusBrush::color(0xFF00FF00), {0, 0, 50, 50});
             w.drawLines(kPen, {{0, 0}, {1e9f, 1e9f}, {-1e9f, 1e9f}});
             w.setClipRect(1, {-1e9f, -1e9f, 2e9f, 2e9f});
             w.drawArc(kPen, 0, 1e9f, {0, 0, 1e9f, 1});
             // The determinant needs 1e30 x 1e30, which overflows a float to infinity.
             w.setWorldTransform({1e-30f, 1e30f, 1e30f, 1e-30f, 0, 0});
             w.fillRects(PlusBrush::color(0xFF00FF00), {{0, 0, 50, 50}});
             w.resetWorldTransform();
             w.resetClip();
         }},
        {"images_and_gradients_repeated_far_past_their_edges",
         [](PlusWriter& w) {
             // The length must be given because the first byte is zero, and the constructor would
             // otherwise stop there.
             QByteArray pixel("\x00\x00\xFF\xFF", 4);
             w.object(plusobject::kImage, kImage, PlusWriter::pixelBitmap(1, 1, 4, 0x0026200A, pixel));
             for (int wrap = 0; wrap <= 4; ++wrap) {
                 w.object(plusobject::kImageAttributes, 7, PlusWriter::imageAttributes(wrap, 0xFF00FF00));
                 // The source is 3e30 pixels wide over 800 units of page, so each step crosses
                 // about 4e27 copies of the one-pixel image, too many for a 64-bit integer.
                 w.drawImage(kImage, {-1e30f, -1e30f, 3e30f, 3e30f}, {0, 0, 800, 1200}, 7);
                 w.drawImage(kImage, {-0.5f, -0.5f, 1e9f, 2}, {0, 0, 800, 1200}, 7);
             }
             emfwriter::PlusGradient tiled;
             tiled.wrapMode = 3;
             // The triangle's sides are a thousandth of a unit, so 800,000 tiles fit across the
             // page's width alone. The second brush is the opposite: one tile far larger than the
             // page.
             w.object(plusobject::kBrush, kBrush, PlusWriter::pathGradientBrush(0xFFFFFFFF, {0, 0}, {0xFF0000FF},
                                                                                {{0, 0}, {1e-3f, 0}, {0, 1e-3f}}, tiled));
             w.fillRects(PlusBrush::object(kBrush), {{-1e9f, -1e9f, 2e9f, 2e9f}});
             w.object(plusobject::kBrush, kBrush, PlusWriter::pathGradientBrush(0xFFFFFFFF, {0, 0}, {0xFF0000FF},
                                                                                {{0, 0}, {1e9f, 0}, {0, 1e9f}}, tiled));
             w.fillRects(PlusBrush::object(kBrush), {{-1e9f, -1e9f, 2e9f, 2e9f}});
         }},
        {"strings_with_tab_stops_and_trimming_at_the_ends_of_float",
         [](PlusWriter& w) {
             w.object(plusobject::kFont, kFont, PlusWriter::font(12, 2, 0, "Arial"));
             QString text;
             // The text mixes tabs, hotkey marks, path separators, brackets and a right-to-left
             // letter, so tab stops, trimming and reordering all meet in one string of about
             // 127,000 characters.
             for (int i = 0; i < 20000; ++i)
                 text += QString::fromUtf8(i % 3 ? "\t&a/\u05D0(" : "\t) b\\ 1");
             for (const std::uint32_t flags : {0u, 0x1000u, 0x1003u, 0x2002u}) {
                 emfwriter::PlusStringFormat f;
                 f.flags = flags;
                 // Adding two distances of 3e38 passes the largest float, about 3.4e38, and gives
                 // infinity. The other stops are almost zero and negative, so positions may stand
                 // still or go backwards.
                 f.firstTabOffset = 3e38f;
                 f.tabStops = {3e38f, 1e-38f, -5};
                 f.hotkeyPrefix = 1;
                 f.trimming = 5;
                 w.object(plusobject::kStringFormat, 7, PlusWriter::stringFormat(f));
                 w.drawString(kFont, PlusBrush::color(0xFF000000), {0, 0, 800, 1200}, text, 7);
                 // Stepping by 1e-30 no longer changes a float position near 1, so a loop adding
                 // one stop at a time would not end.
                 f.tabStops = {1e-30f};
                 f.firstTabOffset = 0;
                 f.trimming = 3;
                 w.object(plusobject::kStringFormat, 7, PlusWriter::stringFormat(f));
                 w.drawString(kFont, PlusBrush::color(0xFF000000), {0, 0, 800, 1200}, text, 7);
             }
         }},
        {"a_string_of_a_million_characters_one_a_line",
         [](PlusWriter& w) {
             w.object(plusobject::kFont, kFont, PlusWriter::font(12, 2, 0, "Arial"));
             w.object(plusobject::kStringFormat, 7, PlusWriter::stringFormat(0x4000)); // no clip
             // A box one unit wide leaves room for one character a line, giving over a million
             // lines, and a height of 0 sets no lower limit.
             w.drawString(kFont, PlusBrush::color(0xFF000000), {0, 0, 1, 0}, QString(1 << 20, QChar('W')), 7);
         }},
    };
}

// Does for EMF+ what withMarkerSquare does for GDI records. The rectangle is given as position and
// size, so it covers the same (100, 100)-(400, 400) and expectPlayedThrough can test the same
// pixel.
QByteArray withPlusMarkerSquare(const HostilePlusCase& c)
{
    EmfWriter emf;
    PlusWriter plus(emf);
    plus.header(false);
    plus.save(0xFFFFFFFF);
    c.write(plus);
    plus.restore(0xFFFFFFFF); // also ends whatever the case left open after it
    // Unit 2 is the pixel, at scale 1. With the world transform and clip also reset, the square
    // lands in its place even if the case changed them.
    plus.setPageTransform(2, 1);
    plus.resetWorldTransform();
    plus.resetClip();
    plus.fillRects(PlusBrush::color(0xFF000000), {{100, 100, 300, 300}});
    plus.endOfFile();
    return emf.finish();
}

class PlusLimits : public testing::TestWithParam<HostilePlusCase> {};

TEST_P(PlusLimits, PlaybackEndsInTimeAndGoesOnAfterTheHostileRecords)
{
    expectPlayedThrough(GetParam().name, withPlusMarkerSquare(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(CraftedPlus, PlusLimits, testing::ValuesIn(hostilePlusCases()),
                         [](const testing::TestParamInfo<HostilePlusCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
