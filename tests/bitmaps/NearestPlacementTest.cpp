// Unsmoothed bitmaps placed pixel by pixel against Qt's own scaler on an unclipped painter:
// the same pixels whatever the clip, the page format, the image's alpha and the painter's
// opacity.

#include "NearestPlacement.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <random>

namespace {

// An image whose pixels all differ, some of them (when it has alpha) part or wholly transparent.
QImage noise(QSize size, QImage::Format format, unsigned seed)
{
    QImage image(size, format);
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const unsigned alpha = format == QImage::Format_RGB32 ? 255 : std::array{0u, 255u, 128u, 7u}[random() % 4];
            const auto channel = [&] { return alpha == 0 ? 0u : unsigned(random() % (alpha + 1)); };
            image.setPixel(x, y, qRgba(int(channel()), int(channel()), int(channel()), int(alpha)));
        }
    }
    return image;
}

QImage page(QImage::Format format)
{
    return noise(QSize(61, 47), format == QImage::Format_RGB32 ? format : QImage::Format_ARGB32_Premultiplied, 7)
        .convertToFormat(format);
}

struct Case {
    const char* name;
    QSize image;
    QRect target;
};

class NearestPlacementTest : public ::testing::TestWithParam<Case> {};

// Enlarged, shrunk, both at once and one to one, reaching past the page's edges.
const Case kCases[] = {
    {"enlarged", QSize(5, 4), QRect(3, 2, 41, 37)},
    {"shrunk", QSize(90, 70), QRect(1, 4, 33, 29)},
    {"wider_and_shorter", QSize(7, 60), QRect(-5, 6, 50, 13)},
    {"one_to_one", QSize(20, 15), QRect(10, 12, 20, 15)},
    {"past_the_edges", QSize(9, 11), QRect(-13, -7, 90, 70)},
};

TEST_P(NearestPlacementTest, DrawsWhatQtsScalerDrawsOnAWholePage)
{
    const Case& c = GetParam();
    const QRegion band(QRect(0, 9, 61, 17));
    const QRegion twoRectangles = QRegion(QRect(2, 3, 20, 30)) | QRegion(QRect(30, 20, 25, 20));
    for (const QImage::Format pageFormat : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const QImage::Format imageFormat : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QImage image = noise(c.image, imageFormat, 3);
            for (const double opacity : {1.0, 0.5}) {
                QImage expected = page(pageFormat);
                {
                    QPainter p(&expected);
                    p.setOpacity(opacity);
                    p.drawImage(QRectF(c.target), image);
                }
                // Half opaque, Qt lays the placed pixels: its blend through the spans of a
                // clip of several rectangles rounds an opaque image's pixels apart from its
                // scaler's, a difference of Qt's own.
                for (const QRegion* clip : {static_cast<const QRegion*>(nullptr), &band, &twoRectangles}) {
                    if (opacity < 1 && clip == &twoRectangles)
                        continue;
                    SCOPED_TRACE(testing::Message() << "page " << pageFormat << " image " << imageFormat << " opacity "
                                                    << opacity << " clip " << (clip ? clip->rectCount() : 0));
                    const QImage before = page(pageFormat);
                    QImage placed = before;
                    {
                        QPainter p(&placed);
                        p.setOpacity(opacity);
                        if (clip)
                            p.setClipRegion(*clip);
                        ASSERT_TRUE(emf::placeNearest(p, image, c.target, QPoint(0, 0)));
                    }
                    int wrong = 0;
                    for (int y = 0; y < placed.height(); ++y) {
                        for (int x = 0; x < placed.width(); ++x) {
                            const QRgb want = !clip || clip->contains(QPoint(x, y)) ? expected.pixel(x, y)
                                                                                    : before.pixel(x, y);
                            wrong += placed.pixel(x, y) != want;
                        }
                    }
                    EXPECT_EQ(wrong, 0);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stretches, NearestPlacementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every alpha over every channel value rounds as Qt's blend rounds it.
TEST(NearestPlacement, BlendsEveryAlphaOverEveryValueAsQtDoes)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    QImage before(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            image.setPixel(x, y, qRgba(x % (y + 1), (x * 7) % (y + 1), y / 2, y));
            before.setPixel(x, y, qRgb(x, 255 - x, (x * 13) % 256));
        }
    }
    QImage expected = before, placed = before;
    QPainter(&expected).drawImage(0, 0, image);
    {
        QPainter p(&placed);
        ASSERT_TRUE(emf::placeNearest(p, image, image.rect(), QPoint(0, 0)));
    }
    EXPECT_EQ(placed, expected);
}

// A band image of a few of the page's rows, its top left at origin on the page, takes the
// rows the whole page takes there.
TEST(NearestPlacement, BandImageTakesThePagesRows)
{
    const QImage image = noise(QSize(7, 9), QImage::Format_RGB32, 5);
    const QRect target(4, 3, 50, 40);
    QImage whole(61, 47, QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter p(&whole);
        ASSERT_TRUE(emf::placeNearest(p, image, target, QPoint(0, 0)));
    }
    QImage band(61, 11, QImage::Format_RGB32);
    band.fill(Qt::white);
    {
        QPainter p(&band);
        ASSERT_TRUE(emf::placeNearest(p, image, target.translated(0, -17), QPoint(0, -17)));
    }
    EXPECT_EQ(band, whole.copy(0, 17, 61, 11));
}

TEST(NearestPlacement, TakesOnlyImagesOf32BitPixels)
{
    const QImage image = noise(QSize(4, 4), QImage::Format_RGB32, 1);
    QImage page(10, 10, QImage::Format_RGB16);
    QPainter onImage(&page);
    EXPECT_TRUE(emf::placeNearest(onImage, image, QRect(0, 0, 8, 8), QPoint(0, 0)));
    EXPECT_FALSE(emf::placeNearest(onImage, image.convertToFormat(QImage::Format_RGB16), QRect(0, 0, 8, 8), QPoint(0, 0)));
}

} // namespace
