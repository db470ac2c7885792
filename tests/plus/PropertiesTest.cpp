// The rendering properties that change the picture: antialiasing, the pixel offset, the
// compositing mode and image interpolation.

#include "PlusPage.h"

#include <gtest/gtest.h>

using namespace plustest;

namespace {

constexpr int kImage = 1;

// One grey pixel is enough to fail. An image of bare paper passes too, so each test pairs this
// check with a second setting that must produce grey.
bool onlyBlackAndWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            if (g != 0 && g != 255)
                return false;
        }
    return true;
}

TEST(AntiAliasMode, SmoothsEdgesOnlyWhenOn)
{
    // The property record goes in before the fill because EMF+ state applies to the records that
    // follow it.
    const auto ellipse = [](std::uint16_t mode) {
        PlusPage page;
        page.plus().property(type::SetAntiAliasMode, mode);
        page.plus().fillEllipse(PlusBrush::color(kOpaqueBlack), {10, 10, 80, 80});
        return page.render();
    };
    EXPECT_TRUE(onlyBlackAndWhite(ellipse(0)));
    // Bit 0 turns smoothing on and the 4 sits in the bits above it, so the record carries 9.
    EXPECT_FALSE(onlyBlackAndWhite(ellipse(0x0001 | (4 << 1))));
}

TEST(PixelOffsetMode, HalfPutsWholeCoordinatesOnPixelEdges)
{
    const auto column = [](std::uint16_t offset) {
        PlusPage page;
        page.plus().property(type::SetAntiAliasMode, 0x0001);
        page.plus().property(type::SetPixelOffsetMode, offset);
        page.fill({10, 10, 10, 10});
        const QImage image = page.render();
        // Row 15 is halfway down the square, away from its top and bottom edges, so only the left
        // and right edges decide these two greys.
        return std::pair(qGray(image.pixel(10, 15)), qGray(image.pixel(20, 15)));
    };
    // Without the offset GDI+ puts pixel centres on whole coordinates: the square's edges run
    // through the middle of pixels 10 and 20.
    const auto [noneLeft, noneRight] = column(3);
    EXPECT_NEAR(noneLeft, 128, 10);
    EXPECT_NEAR(noneRight, 128, 10);
    const auto [halfLeft, halfRight] = column(4);
    // With whole coordinates on pixel edges the square covers columns 10 to 19 in full, so 10 is
    // black and 20 is untouched paper.
    EXPECT_EQ(halfLeft, 0);
    EXPECT_EQ(halfRight, 255);
}

TEST(CompositingMode, SourceCopyReplacesWhereThePageHasAlphaAndBlendsOnPaper)
{
    const auto fill = [](QImage::Format format) {
        PlusPage page;
        page.plus().property(type::SetCompositingMode, 1);
        // Red with alpha 0x80, or 128, goes over a blue background. Copied, the pixel keeps alpha
        // 128 and no blue; blended, red is 255 * 128 / 255 = 128 and blue is 255 * 127 / 255 =
        // 127.
        page.fill({0, 0, 100, 100}, 0x80FF0000);
        return page.render(emf::Picture::Plus, format, Qt::blue).pixel(50, 50);
    };
    const QRgb withAlpha = fill(QImage::Format_ARGB32);
    EXPECT_NEAR(qAlpha(withAlpha), 128, 2);
    EXPECT_EQ(qBlue(withAlpha), 0);
    const QRgb paper = fill(QImage::Format_RGB32);
    EXPECT_NEAR(qRed(paper), 128, 2);
    EXPECT_NEAR(qBlue(paper), 127, 2);
}

TEST(InterpolationMode, NearestNeighbourKeepsAnEnlargedImagesPixelsSharp)
{
    const auto stretched = [](std::uint16_t mode) {
        PlusPage page;
        QByteArray pixels;
        // Each colour is appended low byte first, so black becomes the bytes 00 00 00 FF. Two
        // pixels of four bytes make the stride of 8 passed below.
        for (std::uint32_t c : {0xFF000000u, 0xFFFFFFFFu})
            for (int i = 0; i < 4; ++i)
                pixels.append(char((c >> (8 * i)) & 0xFF));
        page.plus().object(emfwriter::plusobject::kImage, kImage, PlusWriter::pixelBitmap(2, 1, 8, 0x0026200A, pixels));
        page.plus().property(type::SetInterpolationMode, mode);
        page.plus().property(type::SetPixelOffsetMode, 4);
        page.plus().drawImage(kImage, {0, 0, 2, 1}, {0, 0, 100, 100});
        return page.render();
    };
    EXPECT_TRUE(onlyBlackAndWhite(stretched(5)));
    // Mode 3 mixes the black and the white pixel where they meet, which leaves greys.
    EXPECT_FALSE(onlyBlackAndWhite(stretched(3)));
}

TEST(TextRenderingHint, SingleBitPerPixelDrawsTextWithoutGrey)
{
    const auto text = [](std::uint16_t hint) {
        PlusPage page(200, 60);
        page.plus().object(emfwriter::plusobject::kFont, 1, PlusWriter::font(20, kUnitPixel, 0, "Arial"));
        page.plus().property(type::SetTextRenderingHint, hint);
        page.plus().drawString(1, PlusBrush::color(kOpaqueBlack), {0, 0, 200, 60}, "Quorvel", -1);
        return page.render();
    };
    EXPECT_TRUE(onlyBlackAndWhite(text(2)));
    EXPECT_FALSE(onlyBlackAndWhite(text(4)));
}

} // namespace
