// A page drawn in bands on several threads against the same page drawn by one painter: the
// pixels must be the same, byte for byte, and pages whose drawing reads beyond the pixels it
// writes stay on one thread.

#include "BandChoice.h"
#include "BandedPlay.h"
#include "Corpus.h"
#include "PageFixture.h"
#include "PlusWriter.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

using namespace playbacktest;

namespace {

std::optional<emf::Metafile> metafileOf(const QByteArray& bytes)
{
    return emf::Metafile::fromBytes(std::as_bytes(std::span<const char>(bytes.constData(), std::size_t(bytes.size()))));
}

QImage whitePage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage playedWhole(const emf::Metafile& page, QSize size, emf::PlaybackStats* stats = nullptr)
{
    QImage image = whitePage(size);
    QPainter painter(&image);
    const emf::PlaybackStats played = emf::play(page, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    if (stats)
        *stats = played;
    return image;
}

QImage playedInBands(const emf::Metafile& page, QSize size, int bands, emf::PlaybackStats* stats = nullptr,
                     std::chrono::milliseconds timeLimit = emf::kPlaybackTimeLimit)
{
    QImage image = whitePage(size);
    const emf::PlaybackStats played =
        emf::playInBands(image, page, QRectF(QPointF(0, 0), QSizeF(size)), emf::Picture::Preview, bands, timeLimit);
    if (stats)
        *stats = played;
    return image;
}

// The first row where two images of one size differ, or -1.
int firstDifferentRow(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0)
            return y;
    }
    return -1;
}

// Figures that cross the bands' edges: antialiased curves, a wide diagonal stroke, a hatched
// fill, a complex clip, and enough small ones for the page to be worth bands.
QByteArray crossingFigures()
{
    Page page(300, 300);
    for (int i = 0; i < 40; ++i)
        page.w().ellipse(7 * i, 5 * i, 7 * i + 13, 5 * i + 11);
    page.pen(gdi::PS_SOLID, 9, kBlue);
    page.brush(gdi::BS_HATCHED, kRed, gdi::HS_DIAGCROSS);
    page.w().ellipse(10, 15, 290, 170);
    page.w().moveTo(5, 295);
    page.w().lineTo(295, 7);
    page.brush(gdi::BS_SOLID, kBlue);
    page.w().roundRect(40, 120, 260, 260, 60, 60);
    page.w().rectangle(20, 30, 200, 230);
    page.selectClipRegion(gdi::RGN_COPY, {QRect(0, 0, 300, 41), QRect(13, 41, 101, 200), QRect(150, 99, 77, 3)});
    page.w().polygon16({{0, 0}, {300, 120}, {20, 299}, {280, 280}, {150, 0}});
    return page.bytes();
}

TEST(BandedPlay, FiguresAcrossBandEdgesMatchOnePainter)
{
    const auto page = metafileOf(crossingFigures());
    ASSERT_TRUE(page);
    const QImage whole = playedWhole(*page, QSize(300, 300));
    // (Bands a row or a few high could see the page's clip cut to one rectangle as wide as
    // the page, where round wide pens go to Qt instead of onto the page: see strokesOntoPage.)
    for (const int bands : {2, 3, 7}) {
        const QImage banded = playedInBands(*page, QSize(300, 300), bands);
        EXPECT_EQ(firstDifferentRow(whole, banded), -1) << bands << " bands";
    }
}

// Bands that make their own rows white leave no row of the old picture, below a destination
// over the top half only (a landscape preview) as well, and draw what one painter draws on white.
TEST(BandedPlay, BandsStartingWhiteClearEveryRow)
{
    const auto page = metafileOf(crossingFigures());
    ASSERT_TRUE(page);
    const QSize size(300, 301);
    for (const int destinationRows : {301, 150}) {
        QImage whole = whitePage(size);
        {
            QPainter painter(&whole);
            emf::play(*page, painter, QRectF(0, 0, size.width(), destinationRows));
        }
        for (const int bands : {1, 3, 6}) {
            QImage banded(size, QImage::Format_RGB32);
            banded.fill(QColor(12, 34, 56));
            emf::playInBands(banded, *page, QRectF(0, 0, size.width(), destinationRows), emf::Picture::Preview, bands,
                             emf::kPlaybackTimeLimit, emf::BandStart::White);
            EXPECT_EQ(firstDifferentRow(whole, banded), -1) << bands << " bands over " << destinationRows << " rows";
        }
    }
}

TEST(BandedPlay, EveryBandStopsAtTheTimeLimit)
{
    const auto page = metafileOf(crossingFigures());
    ASSERT_TRUE(page);
    emf::PlaybackStats stats;
    const QImage banded = playedInBands(*page, QSize(300, 300), 4, &stats, std::chrono::milliseconds(0));
    EXPECT_TRUE(stats.timedOut);
    EXPECT_EQ(stats.records, 0);
    EXPECT_EQ(firstDifferentRow(banded, whitePage(QSize(300, 300))), -1) << "a band drew after the limit";
}

// Figures whose points lie outside some rows but whose drawing reaches into them: a miter tip,
// a square cap, a wide pen around an ellipse, a fill placed a few pixels off its vertices, a
// thin line's antialiasing. Drawing left out because it seemed to miss the rows must not lose
// those pixels, neither for a band nor under the page's own clip.
enum class Reach { MiterTip, SquareCap, WideEllipse, PlacedFill, ThinLine };

// The figure with its nearest point `gap` pixels from row `edge`, at column x: above the edge
// pointing down (side 1), or below it pointing up (side -1).
void drawReaching(Page& page, Reach reach, int edge, int x, int gap, int side)
{
    const auto y = [&](int above) { return edge - side * (gap + above); };
    switch (reach) {
    case Reach::MiterTip:
        page.extPen(gdi::PS_GEOMETRIC | gdi::PS_JOIN_MITER | gdi::PS_ENDCAP_FLAT, 11, kBlue);
        page.w().polyline16({{x - 4, y(40)}, {x, y(0)}, {x + 4, y(40)}});
        break;
    case Reach::SquareCap:
        page.extPen(gdi::PS_GEOMETRIC | gdi::PS_ENDCAP_SQUARE, 13, kRed);
        page.w().moveTo(x - 3, y(30));
        page.w().lineTo(x, y(0));
        break;
    case Reach::WideEllipse:
        page.pen(gdi::PS_SOLID, 15, kBlue);
        page.nullBrush();
        page.w().ellipse(x - 12, std::min(y(25), y(0)), x + 12, std::max(y(25), y(0)));
        break;
    case Reach::PlacedFill:
        page.fillOnly(kRed);
        page.w().polygon16({{x - 9, y(20)}, {x + 9, y(17)}, {x + 1, y(0)}});
        break;
    case Reach::ThinLine:
        page.pen(gdi::PS_SOLID, 1, kBlue);
        page.w().moveTo(x - 15, y(9));
        page.w().lineTo(x + 15, y(0));
        break;
    }
}

QByteArray reachingFigures(Reach reach, std::optional<QRect> clip = std::nullopt)
{
    Page page(300, 300);
    if (clip)
        page.w().intersectClipRect(clip->left(), clip->top(), clip->right() + 1, clip->bottom() + 1);
    // Every band edge of 2 to 8 bands over 300 rows, and the clip's, approached by the figure
    // from either side at several distances.
    int x = 10;
    for (const int bands : {2, 3, 4, 5, 6, 8}) {
        for (int band = 1; band < bands; ++band) {
            for (const int side : {1, -1}) {
                for (const int gap : {0, 2, 5, 9}) {
                    drawReaching(page, reach, 300 * band / bands, x, gap, side);
                    x = x % 270 + 17;
                }
            }
        }
    }
    return page.bytes();
}

TEST(BandedPlay, FiguresReachingIntoRowsFromOutsideKeepTheirPixels)
{
    for (const Reach reach : {Reach::MiterTip, Reach::SquareCap, Reach::WideEllipse, Reach::PlacedFill, Reach::ThinLine}) {
        const auto page = metafileOf(reachingFigures(reach));
        ASSERT_TRUE(page);
        const QImage whole = playedWhole(*page, QSize(300, 300));
        for (const int bands : {2, 3, 4, 5, 6, 8}) {
            const QImage banded = playedInBands(*page, QSize(300, 300), bands);
            EXPECT_EQ(firstDifferentRow(whole, banded), -1) << int(reach) << " in " << bands << " bands";
        }
        // The page's own clip: inside it, what the whole page has there.
        const QRect clip(0, 100, 300, 100);
        const auto clipped = metafileOf(reachingFigures(reach, clip));
        ASSERT_TRUE(clipped);
        const QImage inClip = playedWhole(*clipped, QSize(300, 300));
        EXPECT_EQ(firstDifferentRow(whole.copy(clip), inClip.copy(clip)), -1) << int(reach) << " under a clip";
    }
}

// Pages that read the page around what they draw or under it, and the small pages not worth a
// thread.
TEST(BandChoice, KeepsPagesThatReadThePageOnOneThread)
{
    const QSize large(2480, 3508);
    auto rectangles = [](int mixMode) {
        Page page(300, 300);
        page.w().setRop2(mixMode);
        for (int i = 0; i < 40; ++i)
            page.w().rectangle(i, i, 200, 200);
        return metafileOf(page.bytes());
    };
    const auto figures = rectangles(13); // R2_COPYPEN
    ASSERT_TRUE(figures);
    EXPECT_EQ(emf::bandsFor(*figures, large, 8), 8);
    EXPECT_EQ(emf::bandsFor(*figures, QSize(1240, 1754), 8), 6) << "A4 at 150 dpi";
    EXPECT_EQ(emf::bandsFor(*figures, QSize(1240, 877), 8), 1) << "its landscape half";
    EXPECT_EQ(emf::bandsFor(*figures, QSize(300, 300), 8), 1) << "too few rows";
    EXPECT_EQ(emf::bandsFor(*figures, large, 1), 1) << "one core";
    EXPECT_EQ(emf::bandsFor(*figures, large, 7), 6) << "seven cores: a count the corpus comparison checks";
    // A mix mode that reads the pixels under a figure lays out the whole figure in each band.
    EXPECT_EQ(emf::bandsFor(*rectangles(7), large, 8), 1) << "R2_XORPEN";

    Page few(300, 300);
    few.w().rectangle(1, 1, 50, 50);
    EXPECT_EQ(emf::bandsFor(*metafileOf(few.bytes()), large, 8), 1) << "too few records";

    // Every band lays out every text run again.
    Page text(300, 300);
    for (int i = 0; i < emf::kMaxBandedTextRuns; ++i)
        text.w().extTextOutW(i % 250, i % 290, "run");
    EXPECT_EQ(emf::bandsFor(*metafileOf(text.bytes()), large, 8), 1) << "many text runs";

    Page flood(300, 300);
    flood.w().extFloodFill(100, 100, kBlack, 0);
    for (int i = 0; i < 40; ++i)
        flood.w().rectangle(i, i, 200, 200);
    EXPECT_EQ(emf::bandsFor(*metafileOf(flood.bytes()), large, 8), 1) << "a flood fill";

    const QByteArray nestedPage = crossingFigures();
    for (const bool continued : {false, true}) {
        emfwriter::EmfWriter emf(30001, 30001, 300, 300, 300, 300);
        emfwriter::PlusWriter plus(emf);
        plus.header();
        const Payload image = emfwriter::PlusWriter::metafileImage(3, nestedPage);
        if (continued)
            plus.continuedObject(emfwriter::plusobject::kImage, 1, image, 256);
        else
            plus.object(emfwriter::plusobject::kImage, 1, image);
        plus.flush();
        for (int i = 0; i < 40; ++i)
            emf.rectangle(i, i, 200, 200);
        EXPECT_EQ(emf::bandsFor(*metafileOf(emf.finish()), large, 8), 1) << "a metafile image, continued " << continued;
    }
}

// --- The corpus, at the preview's sizes --------------------------------------------------

using CorpusCase = std::tuple<const char*, QSize>;

class BandedCorpus : public testing::TestWithParam<CorpusCase> {};

// Every page of the family played both ways, in as many bands as the viewer takes at each
// size (3, 6 and 8, and 2, 4 and 5 on machines of fewer cores). A page cut off by the time limit
// is left out: where its bands stop is not where one painter stops.
TEST_P(BandedCorpus, PagesMatchOnePainter)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const auto [family, size] = GetParam();
    const std::vector<std::filesystem::path> files = testsupport::corpusFiles(family);
    ASSERT_FALSE(files.empty()) << family;
    for (const std::filesystem::path& file : files) {
        const auto page = emf::Metafile::open(file.string());
        if (!page)
            continue;
        const std::string name = file.filename().string();
        if (!emf::drawsBandSafe(*page)) {
            EXPECT_EQ(emf::bandsFor(*page, size, emf::kMaxBands), 1) << name;
            continue;
        }
        emf::PlaybackStats wholeStats;
        const QImage whole = playedWhole(*page, size, &wholeStats);
        if (wholeStats.timedOut)
            continue;
        for (const int bands : {2, 3, 4, 5, 6, 8}) {
            emf::PlaybackStats bandStats;
            const QImage banded = playedInBands(*page, size, bands, &bandStats);
            if (bandStats.timedOut)
                continue;
            EXPECT_EQ(firstDifferentRow(whole, banded), -1) << name << " in " << bands << " bands";
            EXPECT_EQ(bandStats.records, wholeStats.records) << name;
            EXPECT_EQ(bandStats.malformed, wholeStats.malformed) << name;
        }
    }
}

std::string caseName(const testing::TestParamInfo<CorpusCase>& info)
{
    const auto [family, size] = info.param;
    return std::string(family) + "_" + std::to_string(size.width());
}

INSTANTIATE_TEST_SUITE_P(Families, BandedCorpus,
                         testing::Combine(testing::Values("gdi", "real", "malformed", "hostile"),
                                          testing::Values(QSize(600, 848), QSize(1240, 1754), QSize(2480, 3508))),
                         caseName);

} // namespace
