// The page metric against the numbers ../shared/tools/emfdiff.py gives for the same images
// (computed once with Debian's python3 and written down here).

#include "Corpus.h"
#include "PageMetric.h"

#include <gtest/gtest.h>

namespace testsupport {
namespace {

// A page-like test pattern: dark blocks, off-white dots and pixels right at the ink level.
QImage synthetic(int width, int height, int shift, int period)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = x - shift;
            const auto mod = [](int v, int m) { return ((v % m) + m) % m; };
            QRgb pixel = qRgb(255, 255, 255);
            if (mod(sx / 5 + (sx < 0 && sx % 5 ? -1 : 0) + y / period, 3) == 0)
                pixel = qRgb(mod(sx * 4, 256), 40, mod(y * 5, 256));
            else if (mod(sx + y, 11) == 0)
                pixel = qRgb(230, 235, 250);
            else if (mod(sx * y, 17) == 0)
                pixel = qRgb(199, 200, 201);
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

QImage shiftedRight(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x)
            out.setPixel(x, y, image.pixel(x - 1, y));
    return out;
}

void expectComparison(const QImage& a, const QImage& b, const PageComparison& expected)
{
    const auto got = comparePages(a, b);
    ASSERT_TRUE(got);
    EXPECT_NEAR(got->inkIou, expected.inkIou, 1e-9);
    EXPECT_NEAR(got->blurMad, expected.blurMad, 1e-3);
    EXPECT_EQ(got->blankA, expected.blankA);
    EXPECT_EQ(got->blankB, expected.blankB);
}

TEST(PageMetric, MatchesTheReferenceToolOnSyntheticPages)
{
    expectComparison(synthetic(61, 47, 0, 7), synthetic(61, 47, 2, 6), {0.665561541649, 32.464787, false, false});
    QImage white(30, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    expectComparison(white, white, {1.0, 0.0, true, true});
}

TEST(PageMetric, MatchesTheReferenceToolOnCorpusReferences)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const auto load = [](const char* stem) {
        const auto path = referenceImage(stem);
        return path ? loadPage(QString::fromStdString(path->string())) : QImage();
    };
    const QImage basic = load("shapes_basic"), arcs = load("shapes_arcs"), text = load("text_fonts");
    ASSERT_FALSE(basic.isNull() || arcs.isNull() || text.isNull());
    expectComparison(basic, arcs, {0.127920428487, 45.757515, false, false});
    expectComparison(text, shiftedRight(text), {0.780375974324, 2.521350, false, false});
}

TEST(PageMetric, BlankMeansFewerThanOnePixelInTenThousandOffWhite)
{
    // 600 x 848 = 508,800 pixels: 50 off-white ones are below 0.01 %, 51 are not.
    QImage page(600, 848, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int i = 0; i < 50; ++i)
        page.setPixel(i, 10, qRgb(255, 239, 255));
    EXPECT_TRUE(isBlank(page));
    page.setPixel(50, 10, qRgb(239, 255, 255));
    EXPECT_FALSE(isBlank(page));
}

TEST(PageMetric, InkIsDilatedByOnePixel)
{
    // Two single dots two pixels apart overlap after dilation: 3 of the 15 covered pixels.
    QImage a(9, 9, QImage::Format_RGB32), b(9, 9, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    a.setPixel(3, 4, qRgb(0, 0, 0));
    b.setPixel(5, 4, qRgb(255, 255, 199)); // any channel below 200 is ink
    EXPECT_DOUBLE_EQ(inkIou(a, b), 3.0 / 15.0);
    EXPECT_FALSE(comparePages(a, QImage(9, 8, QImage::Format_RGB32)));
}

} // namespace
} // namespace testsupport
