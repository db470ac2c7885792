// Pages made to send the player's algorithms far past any real page's work: the corpus's
// hostile pages, and crafted variations of each kind (widened self-crossing paths, wide styled
// pens over many polygons, thousands of flood fills, tens of thousands of palette changes), at
// the preview's size, at 600 x 848 and at 2000 x 2000. Each plays to its end inside the time
// limit, in less than a gigabyte more memory (a crafted page's square after its hostile
// records is drawn); and the renderer draws each under a 4 GB address-space limit.

#include "Corpus.h"
#include "EmfWriter.h"
#include "HostilePage.h"
#include "Watchdog.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"
#include "playback/base/Deadline.h"

#include <QImage>
#include <QPainter>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using emfwriter::EmfWriter;
using emfwriter::Payload;
using emfwriter::Point;

struct PageSize {
    const char* name;
    QSize size;
};
const PageSize kSizes[] = {{"preview", {234, 331}}, {"screen", {600, 848}}, {"maximised", {2000, 2000}}};

constexpr std::uint32_t kStockBlackBrush = 0x80000004, kNullBrush = 0x80000005;
constexpr int kGeometric = 0x10000, kUserStyle = 7, kDot = 2, kHatched = 2;

// A path of one figure of 32,000 points crossing itself all over the page, widened by the pen
// that selectPen selects; a green brush for what follows.
void widenedScribble(EmfWriter& w, const std::function<void(EmfWriter&)>& selectPen)
{
    w.beginPath();
    w.moveTo(400, 500);
    w.polylineTo16(emfwriter::scatteredPoints(32000));
    w.endPath();
    selectPen(w);
    w.selectObject(1);
    w.widenPath();
    w.createBrush(2, 0, 0x00C000);
    w.selectObject(2);
}

// 384 small triangles in a grid over the page, as one PolyPolygon16.
void smallPolygons(EmfWriter& w)
{
    std::vector<std::vector<Point>> triangles;
    for (int i = 0; i < 384; ++i) {
        const int x = 20 + (i % 16) * 47, y = 20 + (i / 16) * 45;
        triangles.push_back({{x, y}, {x + 40, y + 7}, {x + 20, y + 36}});
    }
    w.polyPoly(91, triangles, true);
}

// Outlines that flood fills stop at, a rectangle and an ellipse inside it; brushes 3 and 4
// solid, 5 hatched.
void fillableShapes(EmfWriter& w)
{
    w.createPen(1, 0, 3, 0);
    w.selectObject(1);
    w.selectObject(kNullBrush);
    w.rectangle(100, 100, 600, 800);
    w.ellipse(200, 200, 400, 500);
    w.createBrush(3, 0, 0xFF0000);
    w.createBrush(4, 0, 0x00FF00);
    w.createBrush(5, kHatched, 0x0000FF, 5);
}

// A turn by 30 degrees about (100, 100), for figures reaching millions of pixels off the
// page: Qt's rasterizer walks their long slanted edges for seconds.
void turnedFarOff(EmfWriter& w)
{
    Payload p;
    p.f32(0.866f).f32(0.5f).f32(-0.5f).f32(0.866f).f32(100).f32(100).u32(4); // MWT_SET
    w.record(36, p);
}
constexpr int kFarOff = 3000000;

// EMR_STRETCHDIBITS of a 2 x 2 24-bit bitmap onto the destination, with the raster operation.
void stretchDibits(EmfWriter& w, int x, int y, int width, int height, std::uint32_t rop)
{
    const int offBmi = 80, cbBmi = 40, offBits = offBmi + cbBmi, cbBits = 16;
    Payload p;
    p.rect(0, 0, -1, -1).i32(x).i32(y).i32(0).i32(0).i32(2).i32(2);
    p.u32(offBmi).u32(cbBmi).u32(offBits).u32(cbBits).u32(0).u32(rop).i32(width).i32(height);
    p.u32(40).i32(2).i32(2).u16(1).u16(24).u32(0).u32(cbBits).i32(0).i32(0).u32(0).u32(0);
    for (int i = 0; i < cbBits; ++i)
        p.u8(std::uint8_t(i * 37));
    w.record(81, p);
}

struct CraftedPage {
    const char* name;
    std::function<void(EmfWriter&)> write;
};

std::vector<CraftedPage> craftedPages()
{
    return {
        {"widened_scribble_filled",
         [](EmfWriter& w) {
             widenedScribble(w, [](EmfWriter& w) { w.createPen(1, 0, 12, 0); });
             w.fillPath();
         }},
        {"widened_scribble_stroked_and_filled",
         [](EmfWriter& w) {
             widenedScribble(w, [](EmfWriter& w) { w.createPen(1, 0, 12, 0); });
             w.strokeAndFillPath();
         }},
        {"scribble_widened_by_a_dotted_pen",
         [](EmfWriter& w) {
             widenedScribble(w, [](EmfWriter& w) { w.extCreatePen(1, kGeometric | kUserStyle, 16, 0, {1, 1}); });
             w.fillPath();
         }},
        {"polygons_under_a_wide_user_styled_pen",
         [](EmfWriter& w) {
             w.extCreatePen(1, kGeometric | kUserStyle, 16, 0xFF0000, {0, 1});
             w.selectObject(1);
             smallPolygons(w);
         }},
        {"polygons_under_a_wide_hatched_dotted_pen",
         [](EmfWriter& w) {
             w.extCreatePen(1, kGeometric | kDot, 16, 0x0000FF, {}, kHatched, 5);
             w.selectObject(1);
             smallPolygons(w);
         }},
        // Found by the fuzzer: every row of the page crossed by a thousand edges.
        {"polygon_of_edges_crossing_the_page",
         [](EmfWriter& w) {
             w.createBrush(2, 0, 0x0080FF);
             w.selectObject(2);
             w.polygon16(emfwriter::scatteredPoints(2000));
         }},
        {"polyline_crossing_the_page_under_a_wide_pen",
         [](EmfWriter& w) {
             w.createPen(1, 0, 6, 0xFF0000);
             w.selectObject(1);
             w.polyline16(emfwriter::scatteredPoints(2000));
         }},
        // Found by the fuzzer: shapes turned and reaching millions of pixels off the page.
        {"gradient_turned_far_off_the_page",
         [](EmfWriter& w) {
             turnedFarOff(w);
             Payload p; // EMR_GRADIENTFILL, one rectangle, GRADIENT_FILL_RECT_H
             p.rect(0, 0, -1, -1).u32(2).u32(1).u32(0);
             p.i32(600).i32(400).u16(0xFFFF).u16(0).u16(0).u16(0);
             p.i32(kFarOff).i32(600).u16(0).u16(0).u16(0xFFFF).u16(0);
             p.u32(0).u32(1);
             w.record(118, p);
         }},
        {"bitmaps_turned_far_off_the_page",
         [](EmfWriter& w) {
             turnedFarOff(w);
             w.createBrush(2, 0, 0x00FF00);
             w.selectObject(2);
             stretchDibits(w, -200, 300, kFarOff, kFarOff / 3, 0x00CC0020); // SRCCOPY
             stretchDibits(w, -200, 300, kFarOff, kFarOff / 3, 0x00B8074A); // PSDPxax
             stretchDibits(w, -200, 300, kFarOff, kFarOff / 3, 0x00F00021); // PATCOPY
         }},
        {"opaque_text_turned_far_off_the_page",
         [](EmfWriter& w) {
             turnedFarOff(w);
             w.createFont(1, -40, "Liberation Sans");
             w.selectObject(1);
             w.setBkMode(2);
             w.extTextOutW(100, 300, "Far off", std::vector<int>(7, kFarOff), 2 /* ETO_OPAQUE */, -kFarOff, -kFarOff,
                           kFarOff, kFarOff);
         }},
        {"flood_fills_over_the_same_areas",
         [](EmfWriter& w) {
             fillableShapes(w);
             for (int i = 0; i < 2000; ++i) {
                 w.selectObject(std::uint32_t(3 + i % 2));
                 w.extFloodFill(50, 50, 0, 0);
                 w.extFloodFill(300, 300, 0, 0);
                 w.extFloodFill(250, 150, 0, 0);
             }
         }},
        {"flood_fills_with_a_hatched_brush",
         [](EmfWriter& w) {
             fillableShapes(w);
             w.selectObject(5);
             for (int i = 0; i < 2000; ++i)
                 w.extFloodFill(300, 300, 0, 0);
         }},
        {"flood_fills_seeded_off_the_page_and_the_clip",
         [](EmfWriter& w) {
             fillableShapes(w);
             w.intersectClipRect(300, 300, 700, 700);
             w.selectObject(3);
             for (int i = 0; i < 2000; ++i) {
                 w.extFloodFill(-5000 + i, 300, 0, 0);
                 w.extFloodFill(300, 3000000, 0, 0);
                 w.extFloodFill(50, 50 + i % 200, 0, 0);
             }
         }},
        {"palette_changed_30000_times",
         [](EmfWriter& w) {
             w.createPalette(1, std::vector<std::uint32_t>(256, 0x808080));
             w.selectPalette(1);
             for (int i = 0; i < 30000; ++i) {
                 if (i % 2)
                     w.resizePalette(1, i % 4 == 1 ? 65535 : 300);
                 else
                     w.setPaletteEntries(1, i % 200, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000});
             }
             w.createBrush(2, 0, 0x01000005); // PALETTEINDEX(5)
             w.selectObject(2);
             w.rectangle(500, 500, 700, 700);
         }},
        {"palette_resized_back_and_forth",
         [](EmfWriter& w) {
             w.createPalette(1, std::vector<std::uint32_t>(16, 0x808080));
             w.selectPalette(1);
             for (int i = 0; i < 40000; ++i)
                 w.resizePalette(1, i % 2 ? 65535 : 1);
         }},
    };
}

std::vector<std::byte> bytesOf(const QByteArray& data)
{
    std::vector<std::byte> bytes(std::size_t(data.size()));
    std::memcpy(bytes.data(), data.constData(), bytes.size());
    return bytes;
}

std::vector<std::byte> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

// Plays a page onto a white image of the size under the watchdog, the picture frame over the
// whole image; the page is expected to play to its end.
QImage playToTheEnd(const std::vector<std::byte>& bytes, QSize size, const std::string& what)
{
    QImage image;
    emf::PlaybackStats stats;
    const long peakBefore = robustness::peakMemoryKb();
    robustness::runWithWatchdog(what, [&] {
        const auto metafile = emf::Metafile::fromBytes(bytes);
        if (!metafile)
            return;
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        stats = emf::play(*metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)), emf::Picture::Preview,
                           robustness::playTimeLimit());
    });
    EXPECT_FALSE(image.isNull()) << what << " was refused";
    EXPECT_FALSE(stats.timedOut) << what << " ran into the time limit after " << stats.records << " records";
    EXPECT_LT(robustness::peakMemoryKb() - peakBefore, robustness::kMaxGrowthKb) << what << " took more than 1 GB";
    return image;
}

std::string sizeName(const PageSize& size)
{
    return std::string(size.name) + "_" + std::to_string(size.size.width()) + "x" + std::to_string(size.size.height());
}

class CorpusHostilePage : public testing::TestWithParam<std::tuple<fs::path, PageSize>> {};

TEST_P(CorpusHostilePage, PlaysToItsEnd)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const auto& [path, size] = GetParam();
    playToTheEnd(readFile(path), size.size, path.filename().string() + " at " + sizeName(size));
}

std::vector<fs::path> hostileFiles()
{
    std::vector<fs::path> files = testsupport::corpusFiles("hostile");
    if (files.empty())
        files.push_back({}); // one test that reports the corpus missing
    return files;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusHostilePage, testing::Combine(testing::ValuesIn(hostileFiles()), testing::ValuesIn(kSizes)),
                         [](const testing::TestParamInfo<CorpusHostilePage::ParamType>& info) {
                             const fs::path& path = std::get<0>(info.param);
                             return (path.empty() ? std::string("corpus_missing") : testsupport::testNameFor(path.stem().string()))
                                 + "_" + sizeName(std::get<1>(info.param));
                         });

class CraftedHostilePage : public testing::TestWithParam<std::tuple<CraftedPage, PageSize>> {};

TEST_P(CraftedHostilePage, PlaysToItsEnd)
{
    const auto& [page, size] = GetParam();
    const QImage image = playToTheEnd(bytesOf(robustness::withMarkerSquare(page.write)), size.size, std::string(page.name) + " at " + sizeName(size));
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(qGray(image.pixel(robustness::markerPixel(size.size))), 50) << "the square after the hostile records is missing";
}

INSTANTIATE_TEST_SUITE_P(Crafted, CraftedHostilePage, testing::Combine(testing::ValuesIn(craftedPages()), testing::ValuesIn(kSizes)),
                         [](const testing::TestParamInfo<CraftedHostilePage::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + sizeName(std::get<1>(info.param));
                         });

// Past its time limit playback stops and the page keeps what was drawn, as after a broken
// record: here a page of flood fills that each find the page changed (and search it again)
// stops after a second, its first square drawn and its last one not.
TEST(TimeLimit, EndsPlaybackWithWhatWasDrawn)
{
    EmfWriter w;
    w.selectObject(kStockBlackBrush);
    w.rectangle(0, 0, 100, 100);
    fillableShapes(w);
    w.selectObject(3);
    for (int i = 0; i < 100000; ++i) {
        w.setPixelV(250 + i % 100, 250, 0);
        w.extFloodFill(300, 300, 0, 0);
    }
    w.selectObject(kStockBlackBrush);
    w.rectangle(700, 1000, 794, 1123);
    const std::vector<std::byte> bytes = bytesOf(w.finish());
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    emf::PlaybackStats stats;
    robustness::runWithWatchdog("the time limit", [&] {
        const auto metafile = emf::Metafile::fromBytes(bytes);
        ASSERT_TRUE(metafile);
        QPainter painter(&image);
        stats = emf::play(*metafile, painter, QRectF(0, 0, 1000, 1000), emf::Picture::Preview, std::chrono::seconds(1));
    });
    EXPECT_TRUE(stats.timedOut);
    EXPECT_LT(stats.records, 200000);
    EXPECT_EQ(image.pixel(50, 40), qRgb(0, 0, 0)) << "the first square";
    EXPECT_EQ(image.pixel(950, 990), qRgb(255, 255, 255)) << "the last square";
}

// A playback inside another's (a metafile drawn as an image, the GDI records an EMF+ page
// hands over) ends when the outer one does, whatever limit it was given.
TEST(TimeLimit, OfANestedPlaybackIsTheOuterOnesAtMost)
{
    emf::Deadline outer(std::chrono::milliseconds(0));
    {
        emf::Deadline nested(std::chrono::seconds(10));
        EXPECT_TRUE(nested.passed());
    }
    emf::Deadline after(std::chrono::hours(1));
    EXPECT_TRUE(after.passed()) << "still inside the outer one";
}

// The renderer as a process under a 4 GB address-space limit, at the largest sizes: Qt's
// allocations fail there, where the machine's memory would hide a runaway one. (The sanitizers
// reserve far more address space than that for themselves.)
struct PageFile {
    std::string name;
    std::function<QByteArray()> bytes;
};

std::vector<PageFile> pageFiles()
{
    std::vector<PageFile> files;
    for (const fs::path& path : testsupport::corpusFiles("hostile")) {
        files.push_back({testsupport::testNameFor(path.stem().string()), [path] {
                             QFile file(QString::fromStdString(path.string()));
                             return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                         }});
    }
    for (const CraftedPage& page : craftedPages())
        files.push_back({page.name, [page] { return robustness::withMarkerSquare(page.write); }});
    return files;
}

class FourGigabytes : public testing::TestWithParam<PageFile> {};

TEST_P(FourGigabytes, AreEnoughToDrawThePage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath("page.emf");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes());
    file.close();
    for (const char* size : {"2000x2000", "1643x930"}) {
        QProcess process;
        process.start("/bin/sh", {"-c", "ulimit -v 4194304 && exec \"$0\" --size \"$1\" \"$2\" \"$3\"",
                                  QStringLiteral(QUORVEL_RENDER), size, page, dir.filePath("page.png")});
        ASSERT_TRUE(process.waitForFinished(int(std::chrono::milliseconds(robustness::playTimeout()).count())));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "at " << size;
        EXPECT_EQ(process.exitCode(), 0) << "at " << size << ": " << process.readAllStandardError().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, FourGigabytes, testing::ValuesIn(pageFiles()),
                         [](const testing::TestParamInfo<PageFile>& info) { return info.param.name; });

} // namespace
