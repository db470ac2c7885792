// Images: bitmaps in their pixel formats and compressed files, onto rectangles and
// parallelograms, and metafiles inside the page (EMF and placeable WMF).

#include "ImageStrips.h"
#include "PlusPage.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <ostream>
#include <random>

using namespace plustest;

namespace {

constexpr int kImage = 1;

QByteArray argbPixels(std::initializer_list<std::uint32_t> colours)
{
    QByteArray pixels;
    for (std::uint32_t c : colours)
        for (int i = 0; i < 4; ++i)
            pixels.append(char((c >> (8 * i)) & 0xFF));
    return pixels;
}

// A 2 x 2 bitmap: red, green on top; blue, black below.
Payload quadrants() { return PlusWriter::pixelBitmap(2, 2, 8, 0x0026200A, argbPixels({kOpaqueRed, kOpaqueGreen, kOpaqueBlue, kOpaqueBlack})); }

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kBlack = qRgb(0, 0, 0),
           kWhite = qRgb(255, 255, 255);

QImage drawn(const Payload& image, std::function<void(PlusWriter&)> draw)
{
    PlusPage page;
    page.plus().object(emfwriter::plusobject::kImage, kImage, image);
    page.plus().property(type::SetInterpolationMode, 5);
    draw(page.plus());
    return page.render();
}

struct FormatCase {
    const char* name;
    std::function<Payload()> image;
    QRgb topLeft;

    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class BitmapFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(BitmapFormat, DecodesItsPixels)
{
    const QImage image = drawn(GetParam().image(), [](PlusWriter& w) { w.drawImage(kImage, {0, 0, 2, 2}, {0, 0, 100, 100}); });
    // JPEG is lossy: a channel may be a step or two off.
    const QRgb c = image.pixel(25, 25), want = GetParam().topLeft;
    EXPECT_NEAR(qRed(c), qRed(want), 3);
    EXPECT_NEAR(qGreen(c), qGreen(want), 3);
    EXPECT_NEAR(qBlue(c), qBlue(want), 3);
}

// A file of the format: blue in its top-left quarter, red elsewhere (16 x 16 pixels, so that a
// lossy format keeps the colours of each quarter).
Payload compressed(const char* format)
{
    QImage source(16, 16, QImage::Format_RGB32);
    source.fill(kRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixel(x, y, kBlue);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, format, 100);
    return PlusWriter::compressedBitmap(16, 16, file);
}

// Qt writes no GIF files: a 2 x 2 one, blue top left, red elsewhere.
Payload gif()
{
    const QByteArray file("GIF87a\x02\x00\x02\x00\x81\x00\x00\x00\x00\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x00"
                          "\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x08\x06\x00\x01\x04\x18\x18\x10\x00\x3B",
                          45);
    return PlusWriter::compressedBitmap(2, 2, file);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BitmapFormat,
    testing::Values(FormatCase{"argb32", quadrants, kRed},
                    FormatCase{"rgb24",
                               [] {
                                   QByteArray rows("\x00\x00\xFF\xFF\x00\x00\x00\x00"
                                                   "\x00\x00\x00\x00\x00\x00\x00\x00",
                                                   16);
                                   return PlusWriter::pixelBitmap(2, 2, 8, 0x00021808, rows);
                               },
                               kRed},
                    FormatCase{"indexed8",
                               [] {
                                   return PlusWriter::pixelBitmap(2, 2, 4, 0x00030803, QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00", 8),
                                                                  {kOpaqueWhite, kOpaqueGreen});
                               },
                               kGreen},
                    FormatCase{"rgb565",
                               [] { return PlusWriter::pixelBitmap(2, 2, 4, 0x00021006, QByteArray("\x1F\x00\x00\x00\x00\x00\x00\x00", 8)); },
                               kBlue},
                    FormatCase{"png", [] { return compressed("PNG"); }, kBlue},
                    FormatCase{"jpeg", [] { return compressed("JPEG"); }, kBlue},
                    FormatCase{"gif", gif, kBlue},
                    FormatCase{"tiff", [] { return compressed("TIFF"); }, kBlue},
                    FormatCase{"bmp", [] { return compressed("BMP"); }, kBlue}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(DrawImage, ABrokenCompressedImageDrawsNothingAndSaysNothing)
{
    Payload broken = compressed("PNG");
    QByteArray bytes = broken.data();
    bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x5A); // a chunk's checksum fails
    Payload image;
    image.bytes(bytes);
    testing::internal::CaptureStderr();
    const QImage drawnPage = drawn(image, [](PlusWriter& w) { w.drawImage(kImage, {0, 0, 2, 2}, {0, 0, 100, 100}); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "");
    EXPECT_EQ(inkCount(drawnPage), 0);
}

TEST(DrawImage, PutsASourceRectangleOnTheDestination)
{
    const QImage image = drawn(quadrants(), [](PlusWriter& w) { w.drawImage(kImage, {1, 0, 1, 2}, {20, 20, 40, 40}); });
    EXPECT_EQ(rgbAt(image, 30, 30), kGreen);
    EXPECT_EQ(rgbAt(image, 30, 50), kBlack);
    EXPECT_EQ(rgbAt(image, 65, 30), kWhite);
    EXPECT_EQ(rgbAt(image, 15, 30), kWhite);
}

// What a source rectangle twice the image's size shows beyond the image, 25 output pixels to
// an image pixel: at the top-right, bottom-left and bottom-right copies' first pixels and
// the top-right copy's second column.
struct WrapCase {
    const char* name;
    int wrapMode; // -1: no image attributes
    std::uint32_t clampColor;
    QRgb right, rightSecond, below, diagonal;

    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class ImageWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ImageWrap, FillsTheSourceBeyondTheImageAsTheAttributesSay)
{
    const WrapCase& c = GetParam();
    const QImage image = drawn(quadrants(), [&](PlusWriter& w) {
        constexpr int kAttributes = 2;
        if (c.wrapMode >= 0)
            w.object(emfwriter::plusobject::kImageAttributes, kAttributes, PlusWriter::imageAttributes(c.wrapMode, c.clampColor));
        w.drawImage(kImage, {0, 0, 4, 4}, {0, 0, 100, 100}, c.wrapMode >= 0 ? kAttributes : -1);
    });
    EXPECT_EQ(rgbAt(image, 10, 10), kRed) << "the image itself";
    EXPECT_EQ(rgbAt(image, 60, 10), c.right);
    EXPECT_EQ(rgbAt(image, 90, 10), c.rightSecond);
    EXPECT_EQ(rgbAt(image, 10, 60), c.below);
    EXPECT_EQ(rgbAt(image, 60, 60), c.diagonal);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ImageWrap,
    testing::Values(WrapCase{"noAttributes", -1, 0, kWhite, kWhite, kWhite, kWhite},
                    WrapCase{"tile", 0, 0, kRed, kGreen, kRed, kRed},
                    WrapCase{"flipX", 1, 0, kGreen, kRed, kRed, kGreen},
                    WrapCase{"flipY", 2, 0, kRed, kGreen, kBlue, kBlue},
                    WrapCase{"flipXY", 3, 0, kGreen, kRed, kBlue, kBlack},
                    WrapCase{"clampColour", 4, kOpaqueBlue, kBlue, kBlue, kBlue, kBlue},
                    WrapCase{"clampTransparent", 4, 0x000000FF, kWhite, kWhite, kWhite, kWhite}),
    [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST(ImageWrap, RepeatsTheImageFarPastItsEdges)
{
    // Four copies across, every other one mirrored: red, green | green, red | ...
    const QImage image = drawn(quadrants(), [&](PlusWriter& w) {
        w.object(emfwriter::plusobject::kImageAttributes, 2, PlusWriter::imageAttributes(1 /* flip x */));
        w.drawImage(kImage, {0, 0, 8, 2}, {0, 0, 100, 100}, 2);
    });
    const int reds[] = {6, 43, 56, 93}, greens[] = {18, 31, 68, 81};
    for (const int x : reds)
        EXPECT_EQ(rgbAt(image, x, 25), kRed) << x;
    for (const int x : greens)
        EXPECT_EQ(rgbAt(image, x, 25), kGreen) << x;
}

TEST(ImageWrap, MirrorsTheEdgesForASourceJustPastThem)
{
    // One image pixel past the left or the top edge, 25 output pixels to one: what shows
    // there at (12, 12).
    const auto beyond = [](int wrapMode, PlusRect source, PlusRect dest) {
        return rgbAt(drawn(quadrants(), [&](PlusWriter& w) {
            w.object(emfwriter::plusobject::kImageAttributes, 2, PlusWriter::imageAttributes(wrapMode));
            w.drawImage(kImage, source, dest, 2);
        }), 12, 12);
    };
    const auto left = [&](int wrapMode) { return beyond(wrapMode, {-1, 0, 3, 2}, {0, 0, 75, 50}); };
    const auto top = [&](int wrapMode) { return beyond(wrapMode, {0, -1, 2, 3}, {0, 0, 50, 75}); };
    EXPECT_EQ(left(3), kRed);
    EXPECT_EQ(top(3), kRed);
    EXPECT_EQ(left(1), kRed);
    EXPECT_EQ(top(1), kBlue) << "rows repeat unmirrored";
    EXPECT_EQ(left(2), kGreen) << "columns repeat unmirrored";
    EXPECT_EQ(top(2), kRed);
}

TEST(DrawImagePoints, MapsTheImageOntoAParallelogram)
{
    // Top-left corner on the right: the image comes out mirrored.
    const QImage image = drawn(quadrants(), [](PlusWriter& w) {
        w.drawImagePoints(kImage, {0, 0, 2, 2}, {{100, 0}, {0, 0}, {100, 100}});
    });
    EXPECT_EQ(rgbAt(image, 75, 25), kRed);
    EXPECT_EQ(rgbAt(image, 25, 25), kGreen);
    EXPECT_EQ(rgbAt(image, 75, 75), kBlue);
}

// A small image drawn in strips of rows comes out as Qt's one drawImage draws it: no seams
// where the strips meet, no row lost or drawn twice, nothing past the painter's clip.
struct StripCase {
    const char* name;
    QTransform imageToOutput;
    QRegion clip; // empty: none
    bool antialiased = true;
    bool alpha = false;

    friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }
};

class ImageStrips : public testing::TestWithParam<StripCase> {};

QImage noise(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = alpha ? int(random() % 256) : 255;
            image.setPixel(x, y, qPremultiply(qRgba(int(random() % 256), int(random() % 256), int(random() % 256), a)));
        }
    return image;
}

TEST_P(ImageStrips, DrawsWhatQtDrawsInOne)
{
    const StripCase& c = GetParam();
    const QImage image = noise(10, 10, c.alpha);
    const QRectF target(0, 0, 10, 10);
    const auto paint = [&](bool strips) {
        QImage page(160, 160, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!c.clip.isEmpty())
            painter.setClipRegion(c.clip);
        if (strips) {
            emf::plus::drawImageInStrips(painter, c.imageToOutput, target, image, target);
            EXPECT_TRUE(painter.transform().isIdentity());
        } else {
            painter.setTransform(c.imageToOutput);
            painter.drawImage(target, image, target);
        }
        return page;
    };
    EXPECT_EQ(paint(true), paint(false));
}

QRegion twoRects() { return QRegion(0, 0, 160, 40) + QRegion(30, 50, 40, 90); }

INSTANTIATE_TEST_SUITE_P(
    SmallImages, ImageStrips,
    testing::Values(StripCase{"Stretched", QTransform(1.77, 0, 0, 3.54, 4.3, 7.6), {}},
                    StripCase{"StretchedWithAlpha", QTransform(1.77, 0, 0, 3.54, 4.3, 7.6), {}, true, true},
                    StripCase{"StretchedAliased", QTransform(1.77, 0, 0, 3.54, 4.3, 7.6), {}, false},
                    StripCase{"Turned", QTransform().translate(60.2, 20.7).rotate(30).scale(4.1, 5.3), {}},
                    StripCase{"TurnedALittle", QTransform().translate(10.2, 30.7).rotate(4).scale(9.1, 3.3), {}},
                    StripCase{"Sheared", QTransform(3.5, 0.8, 1.6, 6.1, 3.25, 2.5), {}},
                    StripCase{"UnderAClipOfTwoRectangles", QTransform().translate(30.2, 10.7).rotate(20).scale(4, 5), twoRects()},
                    StripCase{"TooLargeForStrips", QTransform(15.3, 0, 0, 15.1, 1.5, 2.5), {}}));

// An EMF whose frame is 10 x 10 pixels of its 100 dpi device, a blue square in its top-left
// corner.
QByteArray nestedEmf()
{
    emfwriter::EmfWriter emf(254, 254, 1000, 1000, 254, 254);
    emf.createPen(1, 5, 0, 0);
    emf.selectObject(1);
    emf.createBrush(2, 0, 0x00FF0000);
    emf.selectObject(2);
    emf.rectangle(0, 0, 6, 6);
    return emf.finish();
}

TEST(MetafileImage, AnEmfIsDrawnByThePlayersOntoTheDestination)
{
    const QImage image = drawn(PlusWriter::metafileImage(3, nestedEmf()),
                               [](PlusWriter& w) { w.drawImage(kImage, {0, 0, 10, 10}, {20, 20, 60, 60}); });
    EXPECT_EQ(rgbAt(image, 30, 30), kBlue);
    EXPECT_EQ(rgbAt(image, 70, 70), kWhite);
    EXPECT_EQ(rgbAt(image, 10, 10), kWhite);
}

TEST(MetafileImage, ASourceRectangleShowsOnlyItsPart)
{
    const QImage image = drawn(PlusWriter::metafileImage(3, nestedEmf()),
                               [](PlusWriter& w) { w.drawImage(kImage, {3, 0, 7, 10}, {0, 0, 70, 100}); });
    EXPECT_EQ(rgbAt(image, 10, 20), kBlue);   // image columns 3 to 5
    EXPECT_EQ(rgbAt(image, 40, 20), kWhite);
}

// A WMF picture without a placeable header: a red rectangle over the left half of a box of
// 100 x 100 units.
QByteArray bareWmf()
{
    Payload records;
    const auto record = [&](std::uint16_t function, std::initializer_list<std::int16_t> params) {
        records.u32(std::uint32_t(3 + params.size())).u16(function);
        for (std::int16_t v : params)
            records.i16(v);
    };
    record(0x02FC, {0, 0x00FF, 0, 0});     // CREATEBRUSHINDIRECT: solid, red (0x000000FF), no hatch
    record(0x012D, {0});                   // SELECTOBJECT 0
    record(0x02FA, {5, 0, 0, 0, 0});       // CREATEPENINDIRECT: PS_NULL
    record(0x012D, {1});
    record(0x041B, {101, 51, 0, 0});       // RECTANGLE bottom, right, top, left
    record(0x0000, {});                    // EOF
    Payload wmf;
    wmf.u16(1).u16(9).u16(0x0300).u32(std::uint32_t((18 + records.size()) / 2)).u16(2).u32(8).u16(0);
    wmf.bytes(records.data());
    return wmf.data();
}

// The same picture with a placeable header giving the box. GDI+ gives its size without the
// placeable header, and lays that header out in 24 bytes.
QByteArray placeableWmf()
{
    Payload wmf;
    wmf.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(100).i16(100).u16(1440).u32(0).u16(0).u16(0);
    wmf.bytes(bareWmf());
    return wmf.data();
}

TEST(MetafileImage, APlaceableWmfIsDrawnThroughTheGdiPlayer)
{
    const QByteArray wmf = placeableWmf();
    Payload object;
    object.u32(0xDBC01002).u32(2).u32(2).u32(std::uint32_t(wmf.size() - 24)).bytes(wmf);
    const QImage image = drawn(object, [](PlusWriter& w) { w.drawImage(kImage, {0, 0, 100, 100}, {0, 0, 100, 100}); });
    EXPECT_EQ(rgbAt(image, 25, 50), kRed);
    EXPECT_EQ(rgbAt(image, 75, 50), kWhite);
}

TEST(MetafileImage, AWmfWithoutAPlaceableHeaderTakesItsSizeFromTheRecordsBounds)
{
    const QImage image = drawn(PlusWriter::metafileImage(1, bareWmf()),
                               [](PlusWriter& w) { w.drawImage(kImage, {0, 0, 100, 100}, {0, 0, 100, 100}); });
    EXPECT_EQ(rgbAt(image, 25, 50), kRed);
    EXPECT_EQ(rgbAt(image, 75, 50), kWhite);
}

} // namespace
