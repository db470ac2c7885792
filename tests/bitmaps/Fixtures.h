/*
 * Builds Windows bitmaps in memory, wraps them in EMF bitmap records and plays the finished
 * metafile onto a QImage. A test makes a Dib, passes it to a record function that appends to an
 * EmfWriter, calls play() and reads pixels with rgbAt(). The record functions share one scheme:
 * place() computes the offsets from the size of the fixed part, the fields are written in record
 * order, and appendDib() then adds the data. The two must agree on order and padding, or the
 * offsets point at the wrong bytes.
 */
#pragma once

// Building device-independent bitmaps and bitmap records for the tests, and playing small
// metafiles onto an image whose pixels are the reference device's.

#include "EmfWriter.h"
#include "metafile/Dib.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace fixtures {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5;
constexpr std::uint32_t kEmrStretchBlt = 77, kEmrMaskBlt = 78, kEmrPlgBlt = 79, kEmrSetDiBitsToDevice = 80,
                        kEmrStretchDiBits = 81, kEmrAlphaBlend = 114, kEmrTransparentBlt = 116,
                        kEmrGradientFill = 118, kEmrBitBlt = 76;

// The span only points into the array, so the array must outlive it and stay unmodified; a
// temporary QByteArray would leave it dangling.
inline std::span<const std::byte> span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())};
}

// A DIB as a record carries it: BITMAPINFO (header, masks, colour table) and bits.
struct Dib {
    QByteArray info;
    QByteArray bits;
    // 0 is DIB_RGB_COLORS, a table of colours. The DIB builders below all return it, so a test
    // that wants palette indexes sets this itself.
    std::uint32_t usage = 0;
    // The spans point into this Dib's own arrays, so keep the Dib alive while the view is in use.
    emf::DibBits view() const { return {span(info), span(bits), usage}; }
};

// Writes the 40-byte BITMAPINFOHEADER and leaves masks and colour table to the caller, who appends
// them to the returned payload. A negative height marks a top-down bitmap.
inline emfwriter::Payload infoHeader(int width, int height, int bitCount, std::uint32_t compression,
                                     std::uint32_t colorsUsed = 0, std::uint32_t headerSize = 40)
{
    emfwriter::Payload p;
    p.u32(headerSize).i32(width).i32(height).u16(1).u16(std::uint16_t(bitCount)).u32(compression);
    p.u32(0).i32(2835).i32(2835).u32(colorsUsed).u32(0);
    // Larger headers are padded with zero words up to the size they declare: 108 gives 17 extra
    // words. Sizes below 40 still write 40 bytes.
    for (std::uint32_t extra = 40; extra < headerSize; extra += 4)
        p.u32(0);
    return p;
}

inline int stride(int width, int bitCount)
{
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    return (width * bitCount + 31) / 32 * 4;
}

// An indexed DIB: rows of palette indexes, top row first.
inline Dib indexedDib(int bitCount, const std::vector<QRgb>& palette, const std::vector<std::vector<int>>& rows,
                      bool topDown = false, std::uint32_t colorsUsed = 0)
{
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    const int width = int(rows.front().size());
    const int height = int(rows.size());
    // colorsUsed goes in as given and is not taken from the palette. Zero means a full table of 1
    // << bitCount entries, so a shorter palette needs its count passed.
    emfwriter::Payload info = infoHeader(width, topDown ? -height : height, bitCount, kBiRgb, colorsUsed);
    for (QRgb c : palette)
        info.u8(std::uint8_t(qBlue(c))).u8(std::uint8_t(qGreen(c))).u8(std::uint8_t(qRed(c))).u8(0);
    QByteArray bits(stride(width, bitCount) * height, '\0');
    for (int r = 0; r < height; ++r) {
        const int line = topDown ? r : height - 1 - r;
        auto* out = reinterpret_cast<unsigned char*>(bits.data()) + line * stride(width, bitCount);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bitCount;
            // The leftmost pixel takes the high bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0,
            // both into byte 0. The OR relies on the zero-filled buffer and on indexes that fit in
            // bitCount bits; a larger one would spill into its neighbours.
            out[bit / 8] |= std::uint8_t(rows[r][x] << (8 - bitCount - bit % 8));
        }
    }
    return {info.data(), bits, 0};
}

// A 16-, 24- or 32-bit DIB of colours, top row first; masks (red, green, blue) make it BI_BITFIELDS.
inline Dib rgbDib(int bitCount, const std::vector<std::vector<QRgb>>& rows, bool topDown = false,
                  std::vector<std::uint32_t> masks = {}, bool alpha = false)
{
    const int width = int(rows.front().size());
    const int height = int(rows.size());
    emfwriter::Payload info = infoHeader(width, topDown ? -height : height, bitCount,
                                         masks.empty() ? kBiRgb : kBiBitfields);
    for (std::uint32_t m : masks)
        info.u32(m);
    // The defaults are chosen after the header is written, so they steer the packing below without
    // being stored in the DIB. They are the standard BI_RGB layouts, 5-5-5 for 16 bits and 8-8-8
    // otherwise.
    if (masks.empty())
        masks = bitCount == 16 ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F}
                               : std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF};
    auto pack = [&](QRgb c) {
        std::uint32_t v = 0;
        const int channels[3] = {qRed(c), qGreen(c), qBlue(c)};
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t mask = masks[i];
            int shift = 0;
            // Counts the zero bits below the mask, so every mask needs at least one bit set or the
            // loop would not end properly.
            while (!((mask >> shift) & 1))
                ++shift;
            const std::uint32_t max = mask >> shift;
            // Scales 0..255 to the mask's range, rounding down. Red 128 under 0x7C00 has max 31
            // and shift 10: 128 * 31 / 255 = 15, stored as 0x3C00.
            v |= (std::uint32_t(channels[i]) * max / 255) << shift;
        }
        // Alpha takes the top byte whatever the masks are, so it only reaches the bits of a 32-bit
        // bitmap.
        if (alpha)
            v |= std::uint32_t(qAlpha(c)) << 24;
        return v;
    };
    QByteArray bits(stride(width, bitCount) * height, '\0');
    for (int r = 0; r < height; ++r) {
        const int line = topDown ? r : height - 1 - r;
        auto* out = reinterpret_cast<unsigned char*>(bits.data()) + line * stride(width, bitCount);
        for (int x = 0; x < width; ++x) {
            // A QRgb is 0xAARRGGBB, so its low three bytes written lowest first already give the
            // blue, green, red order of 24-bit rows; masks play no part there.
            const std::uint32_t v = bitCount == 24 ? (rows[r][x] & 0xFFFFFF) : pack(rows[r][x]);
            for (int b = 0; b < bitCount / 8; ++b)
                out[x * bitCount / 8 + b] = std::uint8_t(v >> (8 * b));
        }
    }
    return {info.data(), bits, 0};
}

// A run-length encoded DIB from its stream, with a colour table of the given colours.
inline Dib rleDib(int bitCount, int width, int height, const std::vector<QRgb>& palette,
                  const std::vector<int>& stream)
{
    // Any bitCount other than 8 is marked RLE4. The positive height makes the bitmap bottom-up.
    emfwriter::Payload info = infoHeader(width, height, bitCount, bitCount == 8 ? kBiRle8 : kBiRle4,
                                         std::uint32_t(palette.size()));
    for (QRgb c : palette)
        info.u8(std::uint8_t(qBlue(c))).u8(std::uint8_t(qGreen(c))).u8(std::uint8_t(qRed(c))).u8(0);
    QByteArray bits;
    // The stream is copied byte for byte. Nothing is added, so end-of-line and end-of-bitmap
    // escapes must be in it if the test wants them.
    for (int b : stream)
        bits.append(char(b));
    return {info.data(), bits, 0};
}

// The bitmap fields of a transfer record: offsets counted from the record's start, where the
// DIB follows the fixed part.
struct Appended {
    // All four stay zero when the record carries no bitmap.
    std::uint32_t offInfo = 0, infoSize = 0, offBits = 0, bitsSize = 0;
};
// fixedSize counts the 8 bytes of record type and size as well as the fixed fields; before is the
// padded length of any DIB placed ahead of this one.
inline Appended place(int fixedSize, const Dib* dib, int before = 0)
{
    if (!dib)
        return {};
    const std::uint32_t offInfo = std::uint32_t(fixedSize + before);
    // The offset is rounded up to match the padding, while infoSize keeps the true length. With
    // fixedSize 100 and a 50-byte info, the bits start at 152.
    const std::uint32_t offBits = offInfo + std::uint32_t((dib->info.size() + 3) & ~3);
    return {offInfo, std::uint32_t(dib->info.size()), offBits, std::uint32_t(dib->bits.size())};
}
inline void appendDib(emfwriter::Payload& p, const Dib* dib)
{
    if (dib)
        p.bytes(dib->info).align4().bytes(dib->bits).align4();
}

inline void identityXform(emfwriter::Payload& p)
{
    p.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0);
}

// EMR_BITBLT (source extent = destination's) or, with a source extent, EMR_STRETCHBLT.
inline void bitBlt(emfwriter::EmfWriter& w, QRect dest, std::uint32_t rop, const Dib* source = nullptr,
                   QPoint sourceOrigin = {}, QSize sourceSize = {}, std::uint32_t bkColor = 0xFFFFFF)
{
    // A default QSize is -1 by -1 and therefore invalid, which selects EMR_BITBLT. A negative
    // extent on either side does the same, while 0 by 0 still gives EMR_STRETCHBLT.
    const bool stretch = sourceSize.isValid();
    // 8 header bytes and 92 of fields make 100; the two source extents add 8 more. Adding a field
    // means changing this number too.
    const int fixed = stretch ? 108 : 100;
    const Appended a = place(fixed, source);
    emfwriter::Payload p;
    p.rect(0, 0, -1, -1).i32(dest.x()).i32(dest.y()).i32(dest.width()).i32(dest.height()).u32(rop);
    p.i32(sourceOrigin.x()).i32(sourceOrigin.y());
    identityXform(p);
    p.u32(bkColor).u32(source ? source->usage : 0).u32(a.offInfo).u32(a.infoSize).u32(a.offBits).u32(a.bitsSize);
    if (stretch)
        p.i32(sourceSize.width()).i32(sourceSize.height());
    appendDib(p, source);
    w.record(stretch ? kEmrStretchBlt : kEmrBitBlt, p);
}

inline void stretchDiBits(emfwriter::EmfWriter& w, QRect dest, QRect source, std::uint32_t rop, const Dib& dib)
{
    const Appended a = place(80, &dib);
    emfwriter::Payload p;
    p.rect(0, 0, -1, -1).i32(dest.x()).i32(dest.y());
    p.i32(source.x()).i32(source.y()).i32(source.width()).i32(source.height());
    p.u32(a.offInfo).u32(a.infoSize).u32(a.offBits).u32(a.bitsSize).u32(dib.usage).u32(rop);
    // In this record the destination extent comes last, after the raster operation, away from the
    // destination origin.
    p.i32(dest.width()).i32(dest.height());
    appendDib(p, &dib);
    w.record(kEmrStretchDiBits, p);
}

inline void maskBlt(emfwriter::EmfWriter& w, QRect dest, std::uint32_t rop4, const Dib* source, const Dib* mask,
                    QPoint maskOrigin = {})
{
    const Appended s = place(128, source);
    // The mask follows the source, so its offset must skip both source parts with their padding:
    // an info of 48 and bits of 6 bytes take 48 + 8 = 56, putting the mask at 184. Without a
    // source it starts at 128.
    const int sourceBytes = source ? int(((source->info.size() + 3) & ~3) + ((source->bits.size() + 3) & ~3)) : 0;
    const Appended m = place(128, mask, sourceBytes);
    emfwriter::Payload p;
    p.rect(0, 0, -1, -1).i32(dest.x()).i32(dest.y()).i32(dest.width()).i32(dest.height()).u32(rop4);
    p.i32(0).i32(0);
    identityXform(p);
    p.u32(0xFFFFFF).u32(0).u32(s.offInfo).u32(s.infoSize).u32(s.offBits).u32(s.bitsSize);
    p.i32(maskOrigin.x()).i32(maskOrigin.y()).u32(0).u32(m.offInfo).u32(m.infoSize).u32(m.offBits).u32(m.bitsSize);
    appendDib(p, source);
    appendDib(p, mask);
    w.record(kEmrMaskBlt, p);
}

inline void plgBlt(emfwriter::EmfWriter& w, QPoint topLeft, QPoint topRight, QPoint bottomLeft, QRect source,
                   const Dib& dib, const Dib* mask = nullptr)
{
    const Appended s = place(140, &dib);
    const int sourceBytes = int(((dib.info.size() + 3) & ~3) + ((dib.bits.size() + 3) & ~3));
    const Appended m = place(140, mask, sourceBytes);
    emfwriter::Payload p;
    p.rect(0, 0, -1, -1);
    // Three corners define the parallelogram, and the fourth follows from them. Their order
    // decides how the source is turned or mirrored.
    for (QPoint c : {topLeft, topRight, bottomLeft})
        p.i32(c.x()).i32(c.y());
    p.i32(source.x()).i32(source.y()).i32(source.width()).i32(source.height());
    identityXform(p);
    p.u32(0xFFFFFF).u32(0).u32(s.offInfo).u32(s.infoSize).u32(s.offBits).u32(s.bitsSize);
    p.i32(0).i32(0).u32(0).u32(m.offInfo).u32(m.infoSize).u32(m.offBits).u32(m.bitsSize);
    appendDib(p, &dib);
    appendDib(p, mask);
    w.record(kEmrPlgBlt, p);
}

// EMR_ALPHABLEND (blend = the BLENDFUNCTION's four bytes) or EMR_TRANSPARENTBLT (a colour).
inline void blendOrKey(emfwriter::EmfWriter& w, std::uint32_t type, QRect dest, std::uint32_t blendOrColor,
                       const Dib& dib, QRect source)
{
    // Both record types share this layout of 108 bytes, so only the type and the meaning of
    // blendOrColor differ.
    const Appended a = place(108, &dib);
    emfwriter::Payload p;
    p.rect(0, 0, -1, -1).i32(dest.x()).i32(dest.y()).i32(dest.width()).i32(dest.height()).u32(blendOrColor);
    p.i32(source.x()).i32(source.y());
    identityXform(p);
    p.u32(0xFFFFFF).u32(dib.usage).u32(a.offInfo).u32(a.infoSize).u32(a.offBits).u32(a.bitsSize);
    p.i32(source.width()).i32(source.height());
    appendDib(p, &dib);
    w.record(type, p);
}

// There is no destination extent, as the copy is not scaled. startScan and scans are written
// unchecked, so a test can describe a partial band of the bitmap.
inline void setDiBitsToDevice(emfwriter::EmfWriter& w, QPoint dest, QRect source, const Dib& dib,
                              std::uint32_t startScan, std::uint32_t scans)
{
    const Appended a = place(76, &dib);
    emfwriter::Payload p;
    p.rect(0, 0, -1, -1).i32(dest.x()).i32(dest.y());
    p.i32(source.x()).i32(source.y()).i32(source.width()).i32(source.height());
    p.u32(a.offInfo).u32(a.infoSize).u32(a.offBits).u32(a.bitsSize).u32(dib.usage).u32(startScan).u32(scans);
    appendDib(p, &dib);
    w.record(kEmrSetDiBitsToDevice, p);
}

// EMR_CREATEDIBPATTERNBRUSHPT (94) or EMR_CREATEMONOBRUSH (93).
inline void patternBrush(emfwriter::EmfWriter& w, std::uint32_t type, int index, const Dib& dib)
{
    w.createBrush(index, 0, 0); // reserves the handle; replaced by the pattern brush
    // 32 is the 8-byte record header and the six fields below.
    const Appended a = place(32, &dib);
    emfwriter::Payload p;
    p.u32(std::uint32_t(index)).u32(dib.usage).u32(a.offInfo).u32(a.infoSize).u32(a.offBits).u32(a.bitsSize);
    appendDib(p, &dib);
    w.record(type, p);
}

// A reference device of 100 x 100 pixels on a 100 mm square frame: played onto a 100 x 100
// image, device pixels are image pixels.
inline emfwriter::EmfWriter pageWriter()
{
    return emfwriter::EmfWriter(10001, 10001, 100, 100, 100, 100);
}

struct Played {
    QImage image;
    emf::PlaybackStats stats;
};

// Plays the metafile onto a white image (RGB32 unless told), its frame over the whole image.
inline Played play(emfwriter::EmfWriter& w, QSize size = QSize(100, 100), QImage::Format format = QImage::Format_RGB32)
{
    // Kept in a named local because the span passed to fromBytes() points into it.
    const QByteArray bytes = w.finish();
    Played played{QImage(size, format), {}};
    // A new QImage has uninitialised pixels, so without the fill untouched areas would hold
    // arbitrary colours.
    played.image.fill(Qt::white);
    const auto metafile = emf::Metafile::fromBytes(span(bytes));
    // A metafile that fails to parse gives a white image and default stats, so the image alone
    // cannot tell it from one that draws nothing.
    if (!metafile)
        return played;
    QPainter painter(&played.image);
    played.stats = emf::play(*metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return played;
}

// Drops the alpha byte so results compare with plain 0xRRGGBB values: opaque red 0xFFFF0000
// becomes 0xFF0000. Comparing with qRgb() would fail, since that sets alpha to 255.
inline QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace fixtures
