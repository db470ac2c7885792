/*
 * Decodes a device-independent bitmap, given as header bytes and pixel bits, into a QImage of a
 * chosen part of it, shrunk by whole steps if asked. decodeDib() has readDibHeader() parse and
 * check the header, then picks the uncompressed, run-length or embedded decoder by its
 * compression. Each decoder gets the source rectangle, steps and output size from makePlan(), and
 * returns the image together with the rectangle it covers. The indexed formats look their pixels
 * up in a table built once per decode by colorTable(). Bad headers, empty parts and failed
 * allocations come back as nullopt.
 */
#include "playback/raster/DibDecoder.h"

#include "metafile/ByteCursor.h"
#include "playback/raster/EmbeddedImage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace emf {

namespace {

// A header starts with its own size, and readDibHeader() tells the layouts apart by it.
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV2HeaderSize = 52; // BITMAPV2INFOHEADER: RGB masks in the header
constexpr std::uint32_t kV3HeaderSize = 56; // BITMAPV3INFOHEADER: and the alpha mask
constexpr QRgb kOpaqueBlack = 0xFF000000;

// JPEG and PNG pass with any bit count, since the embedded picture describes its own pixels.
bool validDepth(std::uint32_t compression, std::uint16_t bits)
{
    switch (compression) {
    case dib::kRgb: return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case dib::kRle8: return bits == 8;
    case dib::kRle4: return bits == 4;
    case dib::kBitfields:
    case dib::kAlphaBitfields: return bits == 16 || bits == 32;
    case dib::kJpeg:
    case dib::kPng: return true;
    default: return false;
    }
}

// One channel of a bit-field pixel, widened to 8 bits.
class Channel {
public:
    Channel() = default;
    // Splits the mask into a shift and a width: 0x7C00 gives shift 10, max 31 and 5 bits. Channels
    // of up to 8 bits get a rounded lookup table, so that their maximum maps to exactly 255; there
    // v = 16 becomes (16 * 255 + 15) / 31 = 132. A zero mask leaves the channel absent and reading
    // as 0.
    explicit Channel(std::uint32_t mask) : mask_(mask)
    {
        if (mask == 0)
            return;
        shift_ = std::countr_zero(mask);
        const std::uint32_t max = mask >> shift_;
        bits_ = 32 - std::countl_zero(max);
        if (bits_ <= 8) {
            for (std::uint32_t v = 0; v <= max; ++v)
                table_[v] = static_cast<std::uint8_t>((v * 255 + max / 2) / max);
        }
    }
    std::uint32_t operator()(std::uint32_t pixel) const
    {
        if (mask_ == 0)
            return 0;
        const std::uint32_t v = (pixel & mask_) >> shift_;
        // A channel wider than 8 bits has no table and keeps its top 8 bits: in a 10-bit one, 1023
        // >> 2 is 255.
        return bits_ <= 8 ? table_[v] : (v >> (bits_ - 8)) & 0xFF;
    }
    bool present() const { return mask_ != 0; }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    int bits_ = 0;
    std::array<std::uint8_t, 256> table_{};
};

// Bitmaps may refer to entries the palette does not have; those come out opaque black.
QRgb paletteColor(std::span<const PaletteEntry> palette, std::size_t index)
{
    if (index >= palette.size())
        return kOpaqueBlack;
    const PaletteEntry& e = palette[index];
    return qRgb(e.red, e.green, e.blue);
}

// The colours of an indexed bitmap, one per possible pixel value; values the table does not
// reach are black.
std::vector<QRgb> colorTable(const DibHeader& h, const DibBits& dib, const DibColors& colors)
{
    // Sized by bit depth, not by the number of colours declared, so that every pixel value is a
    // valid index: 4 bits always give 16 entries. The decoders look colours up without a range
    // check and depend on this.
    std::vector<QRgb> table(std::size_t(1) << h.bitCount, kOpaqueBlack);
    // The caller's two colours win over whatever table the bitmap brings, and over its usage.
    if (h.bitCount == 1 && colors.monochrome) {
        table[0] = (*colors.monochrome)[0];
        table[1] = (*colors.monochrome)[1];
        return table;
    }
    // Here the pixel values index the palette directly, so nothing is read from the header bytes.
    if (dib.usage == dib::kPalIndices) {
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = paletteColor(colors.palette, i);
        return table;
    }
    const bool paletteIndexes = dib.usage == dib::kPalColors;
    // A table of palette indexes has 16-bit entries; a colour entry takes 3 bytes after a core
    // header.
    const std::size_t entrySize = paletteIndexes ? 2 : h.colorEntrySize;
    const std::size_t room = h.colorTableOffset < dib.info.size() ? dib.info.size() - h.colorTableOffset : 0;
    // Reads no more entries than are both declared and present: with 16 declared, 4 bytes each and
    // 40 bytes left, 10 are read and the other 6 stay black. An offset beyond the end gives a room
    // of 0.
    const std::size_t available = std::min<std::size_t>(h.colorTableEntries, room / entrySize);
    ByteCursor c(dib.info);
    c.seek(h.colorTableOffset);
    for (std::size_t i = 0; i < available; ++i) {
        if (paletteIndexes) {
            table[i] = paletteColor(colors.palette, c.u16());
        } else {
            const std::uint8_t blue = c.u8();
            const std::uint8_t green = c.u8();
            const std::uint8_t red = c.u8();
            // The fourth byte is not used, but has to be skipped for the cursor to reach the next
            // entry.
            if (entrySize == 4)
                c.u8();
            table[i] = qRgb(red, green, blue);
        }
    }
    return table;
}

// The geometry of a decode: the part of the bitmap, the steps and the image's size.
struct Plan {
    // In pixels of the whole bitmap, counted from the top whichever way the rows are stored.
    QRect source;
    // Source pixels per image pixel; the last block of a row or column may hold fewer.
    int stepX = 1;
    int stepY = 1;
    int width = 0;
    int height = 0;
};

// Rounds up so that a partial last block still gets a pixel: 10 pixels in steps of 3 make 4. Both
// arguments must be positive.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Works out which pixels to decode and how far to shrink them, or nullopt when no part of the
// bitmap is left. The header matters only for partial scans and is null for embedded pictures.
std::optional<Plan> makePlan(QSize size, const DibHeader* header, const DibDecodeOptions& options)
{
    const QRect whole(QPoint(0, 0), size);
    Plan plan;
    plan.source = options.source ? options.source->normalized().intersected(whole) : whole;
    if (header && options.scanCount) {
        // Only the scan lines present can be drawn.
        const std::int64_t start = std::min<std::int64_t>(options.startScan, size.height());
        // Scans are numbered in storage order, so for a bottom-up bitmap they are turned into rows
        // from the top. With height 100, startScan 10 and 20 scans, top is 100 - 10 - 20 = 70 and
        // rows 70 to 89 remain. A start beyond the height leaves a count of 0 and so an empty
        // source.
        const std::int64_t count = std::min<std::int64_t>(*options.scanCount, size.height() - start);
        const std::int64_t top = header->topDown ? start : size.height() - start - count;
        plan.source &= QRect(0, int(top), size.width(), int(count));
    }
    if (plan.source.isEmpty())
        return std::nullopt;
    // A step larger than the source would add nothing, so it is held to the source's size, which
    // gives one pixel.
    plan.stepX = std::clamp(options.stepX, 1, plan.source.width());
    plan.stepY = std::clamp(options.stepY, 1, plan.source.height());
    // Raises the steps until the image fits the pixel limit. At four times the limit the factor is
    // 2, so both steps double and a quarter of the pixels remain. One pass may not be enough: in a
    // very narrow source stepX stops at the width, and stepY has to make up the rest.
    for (;;) {
        plan.width = ceilDiv(plan.source.width(), plan.stepX);
        plan.height = ceilDiv(plan.source.height(), plan.stepY);
        const std::int64_t pixels = std::int64_t(plan.width) * plan.height;
        if (pixels <= dib::kMaxDecodedPixels)
            break;
        const double factor = std::sqrt(double(pixels) / double(dib::kMaxDecodedPixels));
        plan.stepX = std::min(plan.source.width(), int(std::ceil(plan.stepX * factor)));
        plan.stepY = std::min(plan.source.height(), int(std::ceil(plan.stepY * factor)));
    }
    return plan;
}

// Uncompressed bits: a row of the bitmap by its top-down index.
class Rows {
public:
    Rows(const DibHeader& h, std::span<const std::byte> bits, std::uint32_t firstScan)
        : bits_(bits), stride_(h.stride()), height_(h.height), topDown_(h.topDown), firstScan_(firstScan)
    {
    }
    // Turns a row counted from the top into its place in the bits, which begin at firstScan_. In a
    // bottom-up bitmap of height 100 with firstScan_ 10, row 70 is scan 29, the bits' row 19.
    // There is no range check: callers must ask only for scans that are present, which makePlan()
    // sees to by trimming the source.
    const std::uint8_t* row(int top) const
    {
        const std::int64_t scan = topDown_ ? top : height_ - 1 - top;
        const std::uint64_t offset = std::uint64_t(scan - firstScan_) * stride_;
        return reinterpret_cast<const std::uint8_t*>(bits_.data()) + offset;
    }

private:
    std::span<const std::byte> bits_;
    std::uint64_t stride_;
    std::int64_t height_;
    bool topDown_;
    std::int64_t firstScan_;
};

// Fills the image from rows, fetch(row, x) giving one pixel; decimated blocks are sampled at
// their top-left pixel, averaged, or combined with AND or OR.
template <typename Fetch>
void decodeRows(const Rows& rows, const Plan& plan, DibReduce reduce, QImage& image, Fetch fetch)
{
    const int left = plan.source.left();
    // QRect's right() and bottom() are the last pixel inside, hence the inclusive loops below.
    const int right = plan.source.right();
    const int bottom = plan.source.bottom();
    // Per output pixel: the red and blue sums of its block side by side in 64 bits, green's on
    // its own (a block holds at most 2^24 pixels), added up a run of pixels at a time.
    std::vector<std::uint64_t> redBlue;
    std::vector<std::uint32_t> green;
    if (reduce == DibReduce::Average) {
        redBlue.resize(std::size_t(plan.width));
        green.resize(std::size_t(plan.width));
    }
    for (int j = 0; j < plan.height; ++j) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(j));
        const int top = plan.source.top() + j * plan.stepY;
        // A block of one pixel is its own average, AND and OR, so unreduced images take this short
        // path too.
        if (reduce == DibReduce::Sample || (plan.stepX == 1 && plan.stepY == 1)) {
            const std::uint8_t* row = rows.row(top);
            for (int i = 0, x = left; i < plan.width; ++i, x += plan.stepX)
                out[i] = fetch(row, x);
            continue;
        }
        const int last = std::min(bottom, top + plan.stepY - 1);
        if (reduce == DibReduce::Average) {
            std::fill(redBlue.begin(), redBlue.end(), 0);
            std::fill(green.begin(), green.end(), 0);
            for (int y = top; y <= last; ++y) {
                const std::uint8_t* row = rows.row(y);
                for (int i = 0, x0 = left; i < plan.width; ++i, x0 += plan.stepX) {
                    const int x1 = std::min(right, x0 + plan.stepX - 1);
                    std::uint64_t rb = 0;
                    std::uint32_t g = 0;
                    for (int x = x0; x <= x1; ++x) {
                        const QRgb v = fetch(row, x);
                        // Moves red from bits 16-23 to bits 32-39, above the blue sum. A full
                        // block adds up to at most 2^24 * 255, which is below 2^32, so blue never
                        // carries into red.
                        rb += (std::uint64_t(v & 0xFF0000) << 16) | (v & 0xFF);
                        g += (v >> 8) & 0xFF;
                    }
                    redBlue[std::size_t(i)] += rb;
                    green[std::size_t(i)] += g;
                }
            }
            const auto rowsSummed = std::uint32_t(last - top + 1);
            for (int i = 0, x0 = left; i < plan.width; ++i, x0 += plan.stepX) {
                // Divides by the pixels really summed, as blocks at the right and bottom edges can
                // be smaller. A width of 10 in steps of 4 has blocks of 4, 4 and 2, so over 4 rows
                // the last one has n = 8. Adding n / 2 rounds to nearest.
                const std::uint32_t n = std::uint32_t(std::min(right, x0 + plan.stepX - 1) - x0 + 1) * rowsSummed;
                const auto red = std::uint32_t(redBlue[std::size_t(i)] >> 32);
                const auto blue = std::uint32_t(redBlue[std::size_t(i)]);
                out[i] = qRgb(int((red + n / 2) / n), int((green[std::size_t(i)] + n / 2) / n), int((blue + n / 2) / n));
            }
            continue;
        }
        const bool isAnd = reduce == DibReduce::And;
        // Each start value leaves the first pixel unchanged: all ones for AND, no colour for OR.
        // Both are opaque, and the image stays so as long as fetch returns opaque pixels.
        std::fill(out, out + plan.width, isAnd ? 0xFFFFFFFF : kOpaqueBlack);
        for (int y = top; y <= last; ++y) {
            const std::uint8_t* row = rows.row(y);
            for (int i = 0, x0 = left; i < plan.width; ++i, x0 += plan.stepX) {
                const int x1 = std::min(right, x0 + plan.stepX - 1);
                QRgb value = out[i];
                for (int x = x0; x <= x1; ++x)
                    value = isAnd ? (value & fetch(row, x)) : (value | fetch(row, x));
                out[i] = value;
            }
        }
    }
}

// Packs the channels as QImage's premultiplied format wants them; red 200 with alpha 128 is stored
// as 128.
QRgb premultipliedPixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    // The bits are premultiplied already; a colour above its alpha cannot be, so it is capped.
    return (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
}

std::optional<DecodedDib> decodeUncompressed(const DibHeader& h, const DibBits& dib, const DibColors& colors,
                                             const DibDecodeOptions& options)
{
    // With a scan count the bits hold only that run of scans, beginning at firstScan, so only
    // those rows need to be there.
    std::uint64_t rowsPresent = h.height;
    std::uint32_t firstScan = 0;
    if (options.scanCount) {
        firstScan = std::min<std::uint32_t>(options.startScan, h.height);
        rowsPresent = std::min<std::uint64_t>(*options.scanCount, h.height - firstScan);
    }
    // Has to come before the rows are read, because Rows::row() computes its pointers without
    // looking at the length.
    if (rowsPresent * h.stride() > dib.bits.size())
        return std::nullopt; // the bits are shorter than the bitmap declares
    const auto plan = makePlan(QSize(h.width, h.height), &h, options);
    if (!plan)
        return std::nullopt;
    // Other depths ignore the alpha option and give an opaque image.
    const bool alpha = options.alpha && h.bitCount == 32;
    QImage image(plan->width, plan->height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const Rows rows(h, dib.bits, firstScan);
    const DibReduce reduce = options.reduce;
    switch (h.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const std::vector<QRgb> table = colorTable(h, dib, colors);
        const int bits = h.bitCount;
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        if (bits == 8)
            decodeRows(rows, *plan, reduce, image, [&](const std::uint8_t* row, int x) { return table[row[x]]; });
        else
            decodeRows(rows, *plan, reduce, image, [&](const std::uint8_t* row, int x) {
                // The leftmost pixel is in the highest bits of its byte. At 4 bits, pixel 5 is in
                // byte 2 with shift (2 - 1 - 1) * 4 = 0, the low half.
                const int shift = (perByte - 1 - x % perByte) * bits;
                return table[(row[x / perByte] >> shift) & mask];
            });
        break;
    }
    case 16: {
        const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
        decodeRows(rows, *plan, reduce, image, [&](const std::uint8_t* row, int x) {
            const std::uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
            return qRgb(red(v), green(v), blue(v));
        });
        break;
    }
    case 24:
        decodeRows(rows, *plan, reduce, image, [](const std::uint8_t* row, int x) {
            const std::uint8_t* p = row + 3 * x;
            return qRgb(p[2], p[1], p[0]);
        });
        break;
    case 32: {
        // With these masks a pixel already has QRgb's layout, so it only needs its top byte set to
        // opaque.
        const bool standard = h.masks[0] == 0x00FF0000 && h.masks[1] == 0x0000FF00 && h.masks[2] == 0x000000FF;
        const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
        // Without an alpha mask, the byte the usual colour masks leave free is taken as alpha.
        const Channel alphaChannel(h.masks[3] ? h.masks[3] : 0xFF000000);
        auto pixel = [](const std::uint8_t* row, int x) {
            const std::uint8_t* p = row + 4 * x;
            return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
                | (std::uint32_t(p[3]) << 24);
        };
        // Alpha images are always sampled, whatever reduction was asked for: the averaging in
        // decodeRows() writes through qRgb(), which would make every pixel opaque.
        if (alpha)
            decodeRows(rows, *plan, DibReduce::Sample, image, [&](const std::uint8_t* row, int x) {
                const std::uint32_t v = pixel(row, x);
                return premultipliedPixel(red(v), green(v), blue(v), alphaChannel(v));
            });
        else if (standard)
            decodeRows(rows, *plan, reduce, image,
                       [&](const std::uint8_t* row, int x) { return pixel(row, x) | 0xFF000000; });
        else
            decodeRows(rows, *plan, reduce, image, [&](const std::uint8_t* row, int x) {
                const std::uint32_t v = pixel(row, x);
                return qRgb(red(v), green(v), blue(v));
            });
        break;
    }
    default:
        return std::nullopt;
    }
    return DecodedDib{std::move(image), plan->source};
}

// Run-length encoded bits (bottom-up only). Pixels the stream skips with deltas or early
// ends of line stay transparent. Every step reads at least two bytes, so a broken stream
// ends when its bytes do.
std::optional<DecodedDib> decodeRunLength(const DibHeader& h, const DibBits& dib, const DibColors& colors,
                                          const DibDecodeOptions& options)
{
    // The reduce option plays no part here: selectRow() and put() keep just the pixels that fall
    // on the step grid.
    const auto plan = makePlan(QSize(h.width, h.height), &h, options);
    if (!plan)
        return std::nullopt;
    QImage image(plan->width, plan->height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    // validDepth() ties RLE4 to 4 bits and RLE8 to 8, so any half byte or byte of the stream is a
    // valid index.
    const std::vector<QRgb> table = colorTable(h, dib, colors);
    const bool four = h.compression == dib::kRle4;
    const auto* data = reinterpret_cast<const std::uint8_t*>(dib.bits.data());
    const std::size_t size = dib.bits.size();
    const QRect& source = plan->source;

    // The position in the whole bitmap, not in the image. It stops at the width, so surplus pixels
    // of a line are dropped until the stream moves to another one.
    std::int64_t x = 0;
    std::int64_t scan = 0; // from the bottom
    QRgb* out = nullptr;   // the image row of the current scan line, when it is decoded
    // Must run after every change of scan, or runs would land in the old row. Outside the source
    // or between steps out stays null, and put() then only advances x.
    auto selectRow = [&] {
        out = nullptr;
        const std::int64_t top = h.height - 1 - scan;
        if (top >= source.top() && top <= source.bottom() && (top - source.top()) % plan->stepY == 0)
            out = reinterpret_cast<QRgb*>(image.scanLine(int((top - source.top()) / plan->stepY)));
    };
    // Pixels x .. x + count - 1, the k-th one's index given by indexAt(k).
    auto put = [&](std::int64_t count, auto indexAt) {
        if (out) {
            std::int64_t first = std::max<std::int64_t>(x, source.left());
            // Moves first up to the next sampled column. With left 0, stepX 4 and a run of 10 from
            // x = 6, the phase is 2 and first becomes 8; columns 8 and 12 are written to out[2]
            // and out[3], using the run's pixels 2 and 6.
            const std::int64_t phase = (first - source.left()) % plan->stepX;
            if (phase)
                first += plan->stepX - phase;
            const std::int64_t last = std::min<std::int64_t>(x + count - 1, source.right());
            for (std::int64_t px = first; px <= last; px += plan->stepX)
                out[(px - source.left()) / plan->stepX] = table[indexAt(px - x)];
        }
        x = std::min<std::int64_t>(x + count, h.width);
    };

    selectRow();
    std::size_t i = 0;
    while (i + 1 < size && scan < h.height) {
        const std::uint8_t count = data[i];
        const std::uint8_t value = data[i + 1];
        i += 2;
        if (count > 0) {
            if (four)
                put(count, [&](std::int64_t k) { return k % 2 == 0 ? value >> 4 : value & 0x0F; });
            else
                put(count, [&](std::int64_t) { return value; });
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++scan;
            selectRow();
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (i + 1 >= size)
                break;
            // Moves right and up without drawing. A jump above the top row ends the loop through
            // its test of scan.
            x = std::min<std::int64_t>(x + data[i], h.width);
            scan += data[i + 1];
            i += 2;
            selectRow();
        } else { // absolute run of `value` pixels, padded to a 16-bit boundary
            // An RLE4 run of 5 pixels takes 3 bytes. If only 2 are left in the stream, the 4
            // pixels they hold are still drawn.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::size_t available = std::min(bytes, size - i);
            const std::int64_t pixels = four ? std::min<std::int64_t>(value, 2 * available)
                                             : std::int64_t(available);
            const std::uint8_t* run = data + i;
            if (four)
                put(pixels, [&](std::int64_t k) { return k % 2 == 0 ? run[k / 2] >> 4 : run[k / 2] & 0x0F; });
            else
                put(pixels, [&](std::int64_t k) { return run[k]; });
            // Steps over the padding too, so 3 bytes count as 4. For a run cut short this passes
            // the end, which stops the loop.
            i += bytes + (bytes & 1);
        }
    }
    return DecodedDib{std::move(image), source};
}

// The picture's own size counts here, not the header's. The decoder calls planFor once it knows
// that size, and gets back the part to decode and the size to scale it to; a refusal makes it
// return a null image.
std::optional<DecodedDib> decodeEmbedded(const DibHeader& h, const DibBits& dib, const DibDecodeOptions& options)
{
    std::optional<Plan> plan;
    const auto planFor = [&](QSize size) -> std::optional<EmbeddedImagePart> {
        if (!size.isValid() || size.isEmpty() || size.width() > dib::kMaxSide || size.height() > dib::kMaxSide
            || std::int64_t(size.width()) * size.height() > dib::kMaxPixels)
            return std::nullopt;
        // Kept outside the callback because the result needs the source rectangle. No header is
        // passed, so scan limits do not apply to embedded pictures.
        plan = makePlan(size, nullptr, options);
        if (!plan)
            return std::nullopt;
        return EmbeddedImagePart{plan->source, QSize(plan->width, plan->height)};
    };
    QImage image = h.compression == dib::kJpeg ? decodeEmbeddedJpeg(dib.bits, planFor)
                                               : decodeEmbeddedPng(dib.bits, planFor);
    if (image.isNull())
        return std::nullopt;
    // Brings whatever the decoders return to the same two formats the other paths produce.
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    return DecodedDib{std::move(image), plan->source};
}

} // namespace

// Reads the 12-byte core header or any header of 40 bytes or more, and fills in what the decoders
// rely on: a depth that suits the compression, a positive size within the limits, masks, and the
// place and length of the colour table.
std::optional<DibHeader> readDibHeader(std::span<const std::byte> info)
{
    ByteCursor c(info);
    const std::uint32_t headerSize = c.u32();
    DibHeader h;
    std::int64_t height = 0;
    std::uint32_t colorsUsed = 0;
    if (headerSize == kCoreHeaderSize) {
        h.width = c.u16();
        height = c.u16();
        c.u16(); // planes
        h.bitCount = c.u16();
        h.colorEntrySize = 3;
    } else if (headerSize >= kInfoHeaderSize) {
        h.width = c.i32();
        height = c.i32();
        c.u16(); // planes
        h.bitCount = c.u16();
        h.compression = c.u32();
        c.u32(); // biSizeImage: often zero or wrong
        c.i32(); // resolution
        c.i32();
        colorsUsed = c.u32();
        c.u32(); // important colours
    } else {
        return std::nullopt;
    }
    // One check after all the reads is enough to refuse a header that is cut short.
    if (!c.ok() || !validDepth(h.compression, h.bitCount))
        return std::nullopt;
    // A negative height marks rows stored from the top. The 64-bit variable lets even -2147483648
    // be negated, before the limits below are applied.
    if (height < 0) {
        h.topDown = true;
        height = -height;
    }
    // Keeps width and height small enough for the int arithmetic of the decoders; the product is
    // taken in 64 bits so that it cannot overflow first.
    if (h.width <= 0 || height <= 0 || h.width > dib::kMaxSide || height > dib::kMaxSide
        || std::int64_t(h.width) * height > dib::kMaxPixels)
        return std::nullopt;
    h.height = static_cast<std::int32_t>(height);
    // decodeRunLength() counts its scans from the bottom, so it has no way to draw these.
    if (h.topDown && (h.compression == dib::kRle4 || h.compression == dib::kRle8))
        return std::nullopt;

    h.colorTableOffset = headerSize;
    const bool bitfields = h.compression == dib::kBitfields || h.compression == dib::kAlphaBitfields;
    if (bitfields) {
        // The masks follow a plain BITMAPINFOHEADER; the later headers hold them.
        const std::size_t maskCount = h.compression == dib::kAlphaBitfields ? 4 : 3;
        ByteCursor m(info);
        // The masks begin at byte 40 in either case: right after a plain header, or as fields of a
        // longer one.
        m.seek(kInfoHeaderSize);
        for (std::size_t i = 0; i < maskCount; ++i)
            h.masks[i] = m.u32();
        if (headerSize >= kV3HeaderSize)
            h.masks[3] = m.u32();
        if (!m.ok())
            return std::nullopt;
        // Masks outside the header push the colour table back: three of them after a 40-byte
        // header put it at byte 52.
        if (headerSize < kV2HeaderSize)
            h.colorTableOffset += 4 * maskCount;
    } else if (h.bitCount == 16) {
        // Without bit fields a 16-bit pixel has 5 bits per channel, red highest, and its top bit
        // unused.
        h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (h.bitCount == 32) {
        h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }
    if (h.bitCount <= 8 && h.bitCount > 0) {
        const std::uint32_t depthColors = 1u << h.bitCount;
        // Zero means a full table, 16 colours at 4 bits. A larger count than the depth can use is
        // cut, such as 300 to 256 at 8 bits.
        h.colorTableEntries = colorsUsed == 0 ? depthColors : std::min(colorsUsed, depthColors);
    }
    return h;
}

std::optional<DecodedDib> decodeDib(const DibBits& dib, const DibColors& colors, const DibDecodeOptions& options)
{
    const auto header = readDibHeader(dib.info);
    if (!header)
        return std::nullopt;
    switch (header->compression) {
    case dib::kRle4:
    case dib::kRle8: return decodeRunLength(*header, dib, colors, options);
    case dib::kJpeg:
    case dib::kPng: return decodeEmbedded(*header, dib, options);
    // Plain and bit-field bitmaps share this path, as readDibHeader() gives plain 16-bit and
    // 32-bit ones their usual masks.
    default: return decodeUncompressed(*header, dib, colors, options);
    }
}

// Tells whether a 1-bit uncompressed bitmap has no colours of its own beyond black for 0 and white
// for 1. Palette indices count as plain without looking at any palette, while a table of palette
// indexes never does.
bool isPlainMonochrome(const DibBits& dib)
{
    const auto h = readDibHeader(dib.info);
    if (!h || h->bitCount != 1 || h->compression != dib::kRgb)
        return false;
    if (dib.usage == dib::kPalIndices)
        return true;
    if (dib.usage != dib::kRgbColors)
        return false;
    if (h->colorTableOffset >= dib.info.size())
        return true; // no colour table at all
    // Empty colours make sure that the bitmap's own table is compared. White followed by black is
    // not plain, nor is a table of one entry, whose second colour stays black.
    const std::vector<QRgb> table = colorTable(*h, dib, DibColors{});
    return table[0] == qRgb(0, 0, 0) && table[1] == qRgb(255, 255, 255);
}

} // namespace emf
