/*
 * Checks the decoding of device-independent bitmaps into QImages: uncompressed, run-length and
 * embedded PNG or JPEG data, colour tables, partial and reduced decoding, and refusals. Fixture
 * helpers build a Dib from its header bytes, pixel bytes and colour usage; decode() passes a view
 * of it with the options and colours to the decoder, and the result is compared pixel by pixel.
 * Bitmaps are usually stored bottom row first while the expected pictures are listed top row
 * first, which matters when a stream or a scan range is worked out by hand. An empty optional
 * means the bitmap was refused, so tests assert on it before they dereference it.
 */
#include "Fixtures.h"

#include "StderrCapture.h"
#include "playback/raster/DibDecoder.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

using namespace fixtures;

namespace {

constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
               kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// A 3 x 2 picture whose channels are all 0 or 255, so every depth holds it exactly.
const std::vector<std::vector<QRgb>> kPicture = {{kRed, kGreen, kBlue}, {kYellow, kWhite, kBlack}};
// Together with kIndexes this spells out kPicture: indexes 1, 2, 3 give red, green, blue and 4, 5,
// 0 give yellow, white, black. The indexed and the true-colour cases can thus share one expected
// result.
const std::vector<QRgb> kPalette = {kBlack, kRed, kGreen, kBlue, kYellow, kWhite};
const std::vector<std::vector<int>> kIndexes = {{1, 2, 3}, {4, 5, 0}};

// Returns the rows from the top down. QImage::pixel() converts from the image's own format to
// ARGB, so a comparison does not depend on the format the decoder picked.
std::vector<std::vector<QRgb>> pixels(const QImage& image)
{
    std::vector<std::vector<QRgb>> rows(image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[y].push_back(image.pixel(x, y));
    return rows;
}

std::optional<emf::DecodedDib> decode(const Dib& dib, const emf::DibDecodeOptions& options = {},
                                      const emf::DibColors& colors = {})
{
    return emf::decodeDib(dib.view(), colors, options);
}

struct FormCase {
    const char* name;
    Dib dib;
};

TEST(DibDecoder, DecodesEveryUncompressedForm)
{
    const std::vector<FormCase> cases = {
        {"8 bpp bottom-up", indexedDib(8, kPalette, kIndexes)},
        {"8 bpp top-down", indexedDib(8, kPalette, kIndexes, true)},
        {"4 bpp", indexedDib(4, kPalette, kIndexes)},
        {"4 bpp top-down", indexedDib(4, kPalette, kIndexes, true)},
        {"1 bpp", indexedDib(1, {kRed, kBlue}, {{0, 1, 0}, {1, 1, 0}})},
        {"16 bpp 555", rgbDib(16, kPicture)},
        {"16 bpp 565 bit fields", rgbDib(16, kPicture, true, {0xF800, 0x07E0, 0x001F})},
        {"24 bpp", rgbDib(24, kPicture)},
        {"24 bpp top-down", rgbDib(24, kPicture, true)},
        {"32 bpp", rgbDib(32, kPicture)},
        {"32 bpp bit fields, other order", rgbDib(32, kPicture, false, {0x000000FF, 0x0000FF00, 0x00FF0000})},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode(c.dib);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->source, QRect(0, 0, 3, 2));
        // One bit per pixel holds two colours, too few for kPicture, so this case has its own
        // expected picture.
        if (std::string(c.name) == "1 bpp")
            EXPECT_EQ(pixels(decoded->image), (std::vector<std::vector<QRgb>>{{kRed, kBlue, kRed}, {kBlue, kBlue, kRed}}));
        else
            EXPECT_EQ(pixels(decoded->image), kPicture);
    }
}

TEST(DibDecoder, NarrowChannelsWidenToTheFullRange)
{
    // 565: red 16 of 31, green 32 of 63, blue 31 of 31; 32 bits with 10-bit channels.
    Dib narrow = rgbDib(16, {{kBlack}}, false, {0xF800, 0x07E0, 0x001F});
    // Widening scales by 255 over the channel's maximum and rounds: red 16 * 255 / 31 = 131.6
    // gives 132, and green 32 * 255 / 63 = 129.5 gives 130.
    const std::uint16_t v565 = (16 << 11) | (32 << 5) | 31;
    // The pixel is patched in by hand because a QRgb has 8 bits a channel and cannot name an exact
    // 5- or 6-bit value. DIB pixels are little-endian, so the low byte goes first.
    narrow.bits[0] = char(v565 & 0xFF);
    narrow.bits[1] = char(v565 >> 8);
    Dib wide = rgbDib(32, {{kBlack}}, false, {0x3FF00000, 0x000FFC00, 0x000003FF});
    // Each mask covers ten bits: red 1023 is the maximum and gives 255, green 512 * 255 / 1023 =
    // 127.6 gives 128.
    const std::uint32_t v1010 = (1023u << 20) | (512u << 10) | 0u;
    for (int b = 0; b < 4; ++b)
        wide.bits[b] = char((v1010 >> (8 * b)) & 0xFF);
    EXPECT_EQ(decode(narrow)->image.pixel(0, 0), qRgb(132, 130, 255));
    EXPECT_EQ(decode(wide)->image.pixel(0, 0), qRgb(255, 128, 0));
}

struct RleCase {
    const char* name;
    int bitCount;
    int width;
    int height;
    // One int per byte of the encoded data, in stream order, which starts at the bottom row.
    std::vector<int> stream;
    // Top row first: a palette index per pixel, '.' for a pixel the stream leaves out.
    std::vector<std::string> expected;
};

TEST(DibDecoder, RunLengthStreams)
{
    const std::vector<QRgb> palette = {kBlack, kRed, kGreen, kBlue};
    // A pair with a nonzero first byte is a run; a zero first byte introduces end of line (0), end
    // of bitmap (1), a delta (2) or that many literal pixels. In the delta case, 1 1 draws index 1
    // at the bottom left, 0 2 2 1 moves two right and one up to column 3, and 1 3 draws there,
    // giving "...3" over "1...". The later cases are damaged: what was drawn before the damage
    // stays, and pixels falling outside the bitmap are dropped.
    const std::vector<RleCase> cases = {
        {"runs and end of line", 8, 4, 2, {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}, {"2233", "1111"}},
        {"absolute run, padded", 8, 4, 1, {0, 3, 1, 2, 3, 0, 1, 0, 0, 1}, {"1230"}},
        {"delta skips pixels", 8, 4, 2, {1, 1, 0, 2, 2, 1, 1, 3, 0, 1}, {"...3", "1..."}},
        {"early end of line and bitmap", 8, 3, 3, {1, 2, 0, 0, 2, 3, 0, 1, 5, 1}, {"...", "33.", "2.."}},
        {"RLE4 runs alternate nibbles", 4, 5, 1, {5, 0x12, 0, 1}, {"12121"}},
        {"RLE4 absolute run", 4, 4, 1, {0, 3, 0x31, 0x20, 0, 1}, {"312."}},
        {"runs past the width are cut", 8, 2, 2, {9, 1, 0, 0, 1, 2, 0, 1}, {"2.", "11"}},
        {"no end of bitmap", 8, 2, 2, {2, 3}, {"..", "33"}},
        {"truncated absolute run", 8, 4, 1, {0, 4, 1, 2}, {"12.."}},
        {"delta at the very end", 8, 2, 1, {1, 1, 0, 2}, {"1."}},
        {"delta far past the top", 8, 2, 2, {1, 1, 0, 2, 0, 200, 1, 2}, {"..", "1."}},
        {"endless end-of-line codes", 8, 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, {"..", ".."}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode(rleDib(c.bitCount, c.width, c.height, palette, c.stream));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->image.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y) {
            std::string row;
            for (int x = 0; x < c.width; ++x) {
                const QRgb px = decoded->image.pixel(x, y);
                // Pixels the stream leaves out come back fully transparent. That sets them apart
                // from index 0, which is opaque black and prints as '0'.
                if (qAlpha(px) == 0) {
                    row += '.';
                    continue;
                }
                // A colour missing from the palette becomes '?', so it fails the comparison
                // visibly. The digit arithmetic holds for palettes of up to ten entries.
                const auto found = std::find(palette.begin(), palette.end(), px);
                row += found == palette.end() ? '?' : char('0' + (found - palette.begin()));
            }
            EXPECT_EQ(row, c.expected[y]) << "row " << y;
        }
    }
}

TEST(DibDecoder, EmbeddedJpegAndPng)
{
    // The left half is red and the right half blue, with the border at x = 8. The pixels probed
    // later lie away from that border, and their bounds are loose because JPEG blurs and shifts
    // colours.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    for (const char* format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, format, 100));
        const std::uint32_t compression = std::string(format) == "PNG" ? kBiPng : kBiJpeg;
        // The header gives a bit count of 0, since the depth belongs to the embedded image, and
        // the pixel bytes are the complete encoded file.
        const Dib dib{infoHeader(16, 8, 0, compression).data(), encoded, 0};
        const auto whole = decode(dib);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->image.size(), QSize(16, 8));
        EXPECT_LT(qBlue(whole->image.pixel(2, 2)), 40);
        EXPECT_GT(qRed(whole->image.pixel(2, 2)), 215);
        EXPECT_GT(qBlue(whole->image.pixel(13, 5)), 215);
        // A part, decimated: the reader scales while decoding.
        emf::DibDecodeOptions options;
        // The part is the blue half, so a decoder that ignored the offset would return red at the
        // pixel probed below. Its 8 x 8 pixels at a step of 2 make a 4 x 4 image.
        options.source = QRect(8, 0, 8, 8);
        options.stepX = options.stepY = 2;
        const auto part = decode(dib, options);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->image.size(), QSize(4, 4));
        EXPECT_GT(qBlue(part->image.pixel(1, 1)), 215);
        // Twenty bytes end before any image data in either format; in a PNG they stop inside the
        // header chunk.
        EXPECT_FALSE(decode(Dib{dib.info, encoded.left(20), 0}));
    }
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps the JPEG close to its source, which the narrow colour tolerance of the
    // tests below depends on. PNG is lossless at any setting.
    image.save(&buffer, format, 100);
    return bytes;
}

Dib embedded(const QByteArray& bytes, std::uint32_t compression, QSize size)
{
    return Dib{infoHeader(size.width(), size.height(), 0, compression).data(), bytes, 0};
}

TEST(DibDecoder, EmbeddedImagesKeepTheirColoursAndTransparency)
{
    // The transparency sits in the colour table, not in the pixels: entry 0 has alpha 0 and is
    // used at (0, 0) alone. The decoder has to carry it over while expanding the palette.
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 255, 0)});
    indexed.fill(1);
    indexed.setPixel(0, 0, 0);
    QImage gray(4, 2, QImage::Format_Grayscale8);
    gray.fill(200);
    // Sixteen bits a channel, so the decoder must bring the samples down to 8 bits and still keep
    // the transparent corner.
    QImage deep(4, 2, QImage::Format_RGBA64);
    deep.fill(QColor(0, 0, 255, 255));
    deep.setPixelColor(0, 0, QColor(255, 0, 0, 0));
    struct Case {
        const char* name;
        QImage image;
        const char* format;
        // Whether the decoded image must have an alpha channel; where it must, the pixel at (0, 0)
        // is the transparent one.
        bool alpha;
        QRgb seen; // at (1, 1), within 8 per channel
    };
    const Case cases[] = {
        {"palette PNG with a transparent entry", indexed, "PNG", true, qRgb(0, 255, 0)},
        {"grey PNG", gray, "PNG", false, qRgb(200, 200, 200)},
        {"16-bit RGBA PNG", deep, "PNG", true, qRgb(0, 0, 255)},
        {"grey JPEG", gray, "JPEG", false, qRgb(200, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t compression = std::string(c.format) == "PNG" ? kBiPng : kBiJpeg;
        const auto decoded = decode(embedded(encoded(c.image, c.format), compression, c.image.size()));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->image.size(), c.image.size());
        EXPECT_EQ(decoded->image.hasAlphaChannel(), c.alpha);
        const QRgb seen = decoded->image.pixel(1, 1);
        // The three channel differences are added up and their sum is held to 8, so a grey of 203
        // in place of 200 already fails with 9.
        EXPECT_LE(std::abs(qRed(seen) - qRed(c.seen)) + std::abs(qGreen(seen) - qGreen(c.seen))
                      + std::abs(qBlue(seen) - qBlue(c.seen)), 8) << std::hex << seen;
        EXPECT_EQ(qAlpha(seen), 255);
        if (c.alpha) {
            EXPECT_EQ(qAlpha(decoded->image.pixel(0, 0)), 0);
        }
    }
}

// What libpng and libjpeg say about a broken image goes to the trace category, not to stderr.
TEST(DibDecoder, BrokenEmbeddedImagesAreReportedOnlyToTheTrace)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png = encoded(picture, "PNG");
    // Byte 29 is the checksum's first: 8 bytes of signature, 4 of length, 4 of chunk type and 13
    // of header data come before it.
    png[29] = char(png[29] ^ 0xFF); // the header chunk's checksum
    QByteArray jpeg = encoded(picture, "JPEG");
    // The copy has to be taken before jpeg loses its first byte below. It keeps a valid start
    // marker in bytes 0 and 1 and is damaged only after that, so it still decodes, whereas jpeg is
    // no longer recognised at all.
    QByteArray strayByte = jpeg;
    strayByte[2] = '\x12'; // a byte where a marker belongs: skipped, with a warning
    jpeg[0] = '\x12';
    // Static, because a Qt message handler is a plain function pointer: the lambda can capture
    // nothing, yet may use a static variable. It is cleared in case the test runs repeatedly in
    // one process.
    static QStringList traced;
    traced.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (QLatin1String(context.category) == QLatin1String("quorvel.emf.trace"))
            traced << message;
    });
    // Stderr must stay empty with the trace off and with it on. The messages gathered in the two
    // rounds are examined together after the loop.
    for (const bool traceOn : {false, true}) {
        QLoggingCategory::setFilterRules(traceOn ? "quorvel.emf.trace.debug=true" : "");
        testsupport::StderrCapture stderrCapture;
        EXPECT_FALSE(decode(embedded(png, kBiPng, picture.size())));
        EXPECT_FALSE(decode(embedded(jpeg, kBiJpeg, picture.size())));
        EXPECT_TRUE(decode(embedded(strayByte, kBiJpeg, picture.size())));
        EXPECT_EQ(stderrCapture.text(), "");
    }
    // Filter rules and the message handler are process-wide, so they are put back for the tests
    // that follow. The checks above are EXPECT and not ASSERT: a failing ASSERT would return early
    // and leave this handler installed.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    const QString all = traced.join('\n');
    EXPECT_TRUE(all.contains("embedded PNG: IHDR: CRC error")) << all.toStdString();
    EXPECT_TRUE(all.contains("embedded JPEG: Not a JPEG file")) << all.toStdString();
    EXPECT_TRUE(all.contains("embedded JPEG: Corrupt JPEG data")) << all.toStdString();
}

struct TableCase {
    const char* name;
    Dib dib;
    emf::DibColors colors;
    std::vector<QRgb> expected; // the first row
};

TEST(DibDecoder, ColourTables)
{
    const std::vector<emf::PaletteEntry> palette = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    // Two entries are declared and present, but the last pixel uses index 5. An index beyond the
    // table decodes as black.
    Dib shortTable = indexedDib(8, {kRed, kGreen}, {{0, 1, 5}}, false, 2);
    Dib cutTable = indexedDib(8, {kRed, kGreen, kBlue}, {{0, 1, 2}});
    cutTable.info.chop(4); // the blue entry lies outside the info
    // With usage 1 the table holds 16-bit indexes into the palette in place of colours. Pixel 0
    // finds table entry 2 and so palette colour (70, 80, 90).
    Dib paletteColors = indexedDib(8, {}, {{0, 1, 2}}, false, 3);
    paletteColors.info.append(QByteArray::fromHex("020000000100")); // indexes 2, 0, 1
    paletteColors.usage = 1;
    // With usage 2 there is no table at all: pixel value 2 selects palette entry 2 directly.
    Dib paletteIndices = indexedDib(8, {}, {{2, 1, 0}});
    paletteIndices.usage = 2;
    emfwriter::Payload core;
    // The old 12-byte header: its own size, then width 3, height 1, planes 1 and bit count 4 as
    // 16-bit words. Its colour entries are three bytes, blue first, without the fourth byte of the
    // newer tables.
    core.u32(12).u16(3).u16(1).u16(1).u16(4);
    for (QRgb c : {kBlue, kYellow})
        core.u8(std::uint8_t(qBlue(c))).u8(std::uint8_t(qGreen(c))).u8(std::uint8_t(qRed(c)));
    // Pixel rows are laid out the same under either header, so the bits are borrowed from an
    // ordinary indexed bitmap.
    const Dib coreHeader{core.data(), indexedDib(4, {}, {{1, 0, 1}}).bits, 0};

    // In the last case the two given colours replace the bitmap's own black and white: pixel 0
    // becomes red and pixel 1 green.
    const std::vector<TableCase> cases = {
        {"table shorter than the depth allows", shortTable, {}, {kRed, kGreen, kBlack}},
        {"table cut by the info's size", cutTable, {}, {kRed, kGreen, kBlack}},
        {"palette indexes", paletteColors, {palette, std::nullopt}, {qRgb(70, 80, 90), qRgb(10, 20, 30), qRgb(40, 50, 60)}},
        {"pixels index the palette", paletteIndices, {palette, std::nullopt}, {qRgb(70, 80, 90), qRgb(40, 50, 60), qRgb(10, 20, 30)}},
        {"core header, RGBTRIPLE entries", coreHeader, {}, {kYellow, kBlue, kYellow}},
        {"monochrome in given colours", indexedDib(1, {kBlack, kWhite}, {{0, 1, 1}}),
         {{}, std::array<QRgb, 2>{kRed, kGreen}}, {kRed, kGreen, kGreen}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode(c.dib, {}, c.colors);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(pixels(decoded->image)[0], c.expected);
    }
}

TEST(DibDecoder, RecognisesRecordedMonochromeBitmaps)
{
    // Plain means one bit per pixel with black at index 0 and white at index 1. The refusals below
    // each break one of these: the order, the first colour, the depth.
    EXPECT_TRUE(emf::isPlainMonochrome(indexedDib(1, {kBlack, kWhite}, {{0, 1}}).view()));
    EXPECT_FALSE(emf::isPlainMonochrome(indexedDib(1, {kWhite, kBlack}, {{0, 1}}).view()));
    EXPECT_FALSE(emf::isPlainMonochrome(indexedDib(1, {kRed, kWhite}, {{0, 1}}).view()));
    EXPECT_FALSE(emf::isPlainMonochrome(indexedDib(4, {kBlack, kWhite}, {{0, 1}}).view()));
}

struct RefusedCase {
    const char* name;
    Dib dib;
    emf::DibDecodeOptions options;
};

TEST(DibDecoder, RefusesWhatDoesNotFit)
{
    // Builds a bare info header with zeroed pixel bytes and no colour table, so a case can declare
    // sizes and formats that the other helpers would not produce.
    auto withHeader = [](int width, int height, int bitCount, std::uint32_t compression, int bitsSize) {
        return Dib{infoHeader(width, height, bitCount, compression).data(), QByteArray(bitsSize, '\0'), 0};
    };
    Dib truncatedHeader = rgbDib(24, kPicture);
    truncatedHeader.info.truncate(30);
    Dib shortBits = rgbDib(24, kPicture);
    // Three 24-bit pixels take 9 bytes, padded to 12, so two rows need 24 bytes. The byte removed
    // is mere padding of the last stored row, yet the bitmap is refused.
    shortBits.bits.chop(1);
    emf::DibDecodeOptions outside;
    outside.source = QRect(10, 10, 5, 5);
    emf::DibDecodeOptions moreScansThanBits;
    // Two scan lines are requested while the bits are cut to one, although the header still
    // declares the height of 2.
    moreScansThanBits.scanCount = 2;
    Dib oneScan = rgbDib(24, kPicture);
    oneScan.bits.truncate(stride(3, 24));

    // The two absurd sizes need limits of their own. Run-length data may be far smaller than its
    // picture, so 64 bytes do not rule out 2^40 pixels, and a 1-bit row of 2^21 pixels needs
    // exactly the 2^18 bytes supplied. By contrast, 20000 x 20000 at 24 bits would need 1.2
    // billion bytes and fails against its 64.
    const std::vector<RefusedCase> cases = {
        {"truncated header", truncatedHeader, {}},
        {"unknown header size", Dib{QByteArray(20, '\x14'), QByteArray(64, '\0'), 0}, {}},
        {"bits one byte short", shortBits, {}},
        {"zero width", withHeader(0, 4, 24, kBiRgb, 64), {}},
        {"negative width", withHeader(-4, 4, 24, kBiRgb, 64), {}},
        {"zero height", withHeader(4, 0, 24, kBiRgb, 64), {}},
        {"absurd pixel count", withHeader(1 << 20, 1 << 20, 8, kBiRle8, 64), {}},
        {"absurd side", withHeader(1 << 21, 1, 1, kBiRgb, 1 << 18), {}},
        {"large declared size, tiny bits", withHeader(20000, 20000, 24, kBiRgb, 64), {}},
        {"3 bits per pixel", withHeader(4, 4, 3, kBiRgb, 64), {}},
        {"RLE8 at 4 bits", withHeader(4, 4, 4, kBiRle8, 64), {}},
        {"bit fields at 24 bits", withHeader(4, 4, 24, kBiBitfields, 64), {}},
        {"top-down RLE", withHeader(4, -4, 8, kBiRle8, 64), {}},
        {"unknown compression", withHeader(4, 4, 8, 9, 64), {}},
        {"garbage PNG", withHeader(4, 4, 0, kBiPng, 64), {}},
        {"part outside the bitmap", rgbDib(24, kPicture), outside},
        {"more scan lines than bits", oneScan, moreScansThanBits},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(c.dib, c.options));
    }
}

TEST(DibDecoder, DecodesPartsDecimatedAndScanBands)
{
    // 8 x 4, each pixel's index its column; row 1 (from the top) is all 7.
    std::vector<std::vector<int>> rows(4, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7});
    // The odd row reveals which rows were read: any result that touches row 1 shows sevens.
    rows[1] = std::vector<int>(8, 7);
    std::vector<QRgb> palette;
    for (int i = 0; i < 8; ++i)
        palette.push_back(qRgb(i * 30, 0, 0));
    const Dib dib = indexedDib(8, palette, rows);
    // Turns colours back into palette indexes, undoing the factor of 30 used for the palette.
    auto red = [](const QImage& image) {
        std::vector<std::vector<int>> out(image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                out[y].push_back(qRed(image.pixel(x, y)) / 30);
        return out;
    };

    emf::DibDecodeOptions part;
    part.source = QRect(2, 1, 3, 2);
    auto decoded = decode(dib, part);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->source, QRect(2, 1, 3, 2));
    EXPECT_EQ(red(decoded->image), (std::vector<std::vector<int>>{{7, 7, 7}, {2, 3, 4}}));

    emf::DibDecodeOptions sampled;
    // Without a reduction the first pixel of a block stands for it: columns 0, 3 and 6 of rows 0
    // and 2. The incomplete block at the right edge still yields a pixel, so 8 columns give 3.
    sampled.stepX = 3;
    sampled.stepY = 2;
    decoded = decode(dib, sampled);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(red(decoded->image), (std::vector<std::vector<int>>{{0, 3, 6}, {0, 3, 6}}));

    // AND keeps the darkest bits of each 2 x 2 block, OR the brightest.
    emf::DibDecodeOptions anded;
    anded.stepX = anded.stepY = 2;
    anded.reduce = emf::DibReduce::And;
    decoded = decode(dib, anded);
    ASSERT_TRUE(decoded);
    // The block covers columns 2 and 3 of rows 0 and 1, with reds 60, 90, 210 and 210. The
    // operation works on bits and is no minimum: the result is 16, below all of them.
    EXPECT_EQ(qRed(decoded->image.pixel(1, 0)), (60 & 90 & 210));
    anded.reduce = emf::DibReduce::Or;
    decoded = decode(dib, anded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(qRed(decoded->image.pixel(1, 1)), (60 | 90));

    // The bits hold scan lines 1 and 2 (from the bottom): only those can be decoded.
    Dib band = dib;
    // Drops the bottom row and the top row but leaves the header at 8 x 4, so the decoder has to
    // learn from startScan and scanCount which lines the bits hold.
    band.bits = dib.bits.mid(stride(8, 8), 2 * stride(8, 8));
    emf::DibDecodeOptions scans;
    scans.startScan = 1;
    scans.scanCount = 2;
    decoded = decode(band, scans);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->source, QRect(0, 1, 8, 2));
    EXPECT_EQ(red(decoded->image)[0], std::vector<int>(8, 7));
}

// Averaged blocks, the last ones cut short by the bitmap's right and bottom edges (7 x 5 in
// blocks of 3 x 2), in every channel: each pixel is its block's mean, rounded, as worked out
// from the pixels decoded one for one.
TEST(DibDecoder, AveragesBlocksChannelByChannel)
{
    std::vector<std::vector<QRgb>> picture(5);
    // The channels follow different formulas, so mixed-up channels or axes change the result. Blue
    // falls no lower than 255 - 6 * 4 * 7 = 87 and needs no wrapping.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            picture[std::size_t(y)].push_back(qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, 255 - x * y * 7));
    for (const Dib& dib : {rgbDib(24, picture), rgbDib(32, picture)}) {
        const auto whole = decode(dib);
        emf::DibDecodeOptions averaged;
        averaged.stepX = 3;
        averaged.stepY = 2;
        averaged.reduce = emf::DibReduce::Average;
        const auto decoded = decode(dib, averaged);
        ASSERT_TRUE(whole && decoded);
        ASSERT_EQ(decoded->image.size(), QSize(3, 3));
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                int sums[3] = {}, n = 0;
                // The limits clip the edge blocks: block (2, 2) is the single pixel (6, 4), so n
                // is 1 there and not 6.
                for (int y = 2 * j; y < std::min(5, 2 * j + 2); ++y) {
                    for (int x = 3 * i; x < std::min(7, 3 * i + 3); ++x, ++n) {
                        const QRgb v = whole->image.pixel(x, y);
                        sums[0] += qRed(v);
                        sums[1] += qGreen(v);
                        sums[2] += qBlue(v);
                    }
                }
                // Adding n / 2 before dividing rounds to the nearest value: a sum of 10 over 6
                // pixels gives 13 / 6 = 2, where plain division would give 1.
                const QRgb want = qRgb((sums[0] + n / 2) / n, (sums[1] + n / 2) / n, (sums[2] + n / 2) / n);
                EXPECT_EQ(decoded->image.pixel(i, j), want) << "block " << i << "," << j;
            }
        }
    }
}

} // namespace
