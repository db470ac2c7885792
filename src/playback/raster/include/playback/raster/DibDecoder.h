#pragma once

#include "metafile/Dib.h"
#include "metafile/ObjectRecords.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace emf {

namespace dib {
// biCompression.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kJpeg = 4, kPng = 5, kAlphaBitfields = 6;
// How the colour table is to be read (the records' usage fields).
constexpr std::uint32_t kRgbColors = 0, kPalColors = 1, kPalIndices = 2;
// Bitmaps declaring more pixels than this are refused.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 30;
constexpr std::int32_t kMaxSide = 1 << 20;
// A decoded image never holds more pixels than this: larger ones are decimated further.
constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 25;
} // namespace dib

// The header of a device-independent bitmap and where its colour table lies in the info.
struct DibHeader {
    std::int32_t width = 0;
    std::int32_t height = 0; // always positive; topDown tells the row order
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = dib::kRgb;
    std::array<std::uint32_t, 4> masks{}; // red, green, blue, alpha; alpha 0 when there is none
    std::size_t colorTableOffset = 0;     // from the start of the info
    std::uint32_t colorTableEntries = 0;  // declared, at most what the depth can index
    std::size_t colorEntrySize = 4;       // RGBQUAD; 3 (RGBTRIPLE) after a BITMAPCOREHEADER

    // Bytes in one row of uncompressed bits: rows are padded to 32 bits.
    std::uint64_t stride() const { return (std::uint64_t(width) * bitCount + 31) / 32 * 4; }
    bool compressed() const { return compression == dib::kRle8 || compression == dib::kRle4
                                     || compression == dib::kJpeg || compression == dib::kPng; }
};

// Nothing when the header is not one of the known forms, its sizes are absurd, or its
// depth and compression do not go together.
std::optional<DibHeader> readDibHeader(std::span<const std::byte> info);

// How colours are resolved while decoding.
struct DibColors {
    // The selected logical palette: colour tables of palette indexes (DIB_PAL_COLORS) and
    // pixels that are palette indexes themselves (DIB_PAL_INDICES) are looked up in it.
    std::span<const PaletteEntry> palette;
    // For a monochrome bitmap that stands for a GDI bitmap: the colours of bits 0 and 1, in
    // place of its colour table.
    std::optional<std::array<QRgb, 2>> monochrome;
};

// How the pixels of a decimated block make one: one of them, their average, or all of them
// combined with AND or OR (StretchBlt's BLACKONWHITE and WHITEONBLACK modes).
enum class DibReduce { Sample, Average, And, Or };

struct DibDecodeOptions {
    // The part to decode in top-down pixel coordinates; the whole bitmap when absent. It is
    // clipped to the bitmap.
    std::optional<QRect> source;
    // Decimation: one pixel out of every stepX columns and stepY rows (or their combination).
    int stepX = 1;
    int stepY = 1;
    DibReduce reduce = DibReduce::Sample;
    // Keep the fourth byte of 32-bit pixels as premultiplied alpha (AlphaBlend's AC_SRC_ALPHA).
    bool alpha = false;
    // The bits hold only scanCount scan lines from startScan on (SetDIBitsToDevice), counted
    // from the bottom of a bottom-up bitmap and from the top of a top-down one.
    std::uint32_t startScan = 0;
    std::optional<std::uint32_t> scanCount;
};

struct DecodedDib {
    // Top-down. RGB32, or ARGB32_Premultiplied when alpha was asked for or pixels may be left
    // out (the gaps of run-length encoded bitmaps, transparent PNG pixels).
    QImage image;
    // The part of the bitmap the image covers, in top-down pixel coordinates; the image may
    // have fewer pixels than it when decimated.
    QRect source;
};

// Decodes a device-independent bitmap: 1, 2, 4, 8, 16, 24 and 32 bits per pixel, BI_RGB,
// BI_BITFIELDS, BI_RLE4, BI_RLE8, BI_JPEG and BI_PNG. Nothing when it is malformed, its bits
// are shorter than it declares, it is absurdly large or the requested part is empty.
std::optional<DecodedDib> decodeDib(const DibBits& dib, const DibColors& colors, const DibDecodeOptions& options = {});

// True for a 1-bit bitmap whose colour table is black then white (or absent): what
// recording a monochrome GDI bitmap gives. Those take the text and background colours.
bool isPlainMonochrome(const DibBits& dib);

} // namespace emf
