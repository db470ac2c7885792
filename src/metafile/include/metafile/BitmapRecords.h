#pragma once

// Bitmap records: the block transfers, DIB records, alpha blending and gradients.

#include "metafile/Dib.h"
#include "metafile/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace emf {

struct Record;

// A destination or source rectangle as the block transfers give it: a corner and a signed
// extent (a negative extent mirrors).
struct BlitRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

// The source of a block transfer: a rectangle in the source context's logical units, that
// context's world transform (logical -> bitmap pixels) and background colour, and its bitmap.
// No bitmap for operations that do not read a source (PatBlt is recorded as such a BitBlt).
struct BlitSource {
    BlitRect rect;
    XForm xform;
    ColorRef background;
    std::optional<DibBits> bitmap;
};

// EMR_BITBLT and EMR_STRETCHBLT (for BitBlt the source extent is the destination's).
struct BitBltRecord {
    RectL bounds;
    BlitRect destination;
    std::uint32_t rop = 0; // ternary raster operation
    BlitSource source;
};
std::optional<BitBltRecord> readBitBltRecord(const Record& record);
std::optional<BitBltRecord> readStretchBltRecord(const Record& record);

// A monochrome mask of EMR_MASKBLT and EMR_PLGBLT: its origin, in mask pixels, and its bitmap.
struct BlitMask {
    PointL origin;
    std::optional<DibBits> bitmap;
};

// EMR_MASKBLT: rop holds the foreground operation in its low three bytes (mask bits of 1) and
// the background operation's index in its top byte (mask bits of 0).
struct MaskBltRecord {
    RectL bounds;
    BlitRect destination;
    std::uint32_t rop = 0;
    BlitSource source;
    BlitMask mask;
};
std::optional<MaskBltRecord> readMaskBltRecord(const Record& record);

// EMR_PLGBLT: the source rectangle lands on the parallelogram whose upper-left, upper-right
// and lower-left corners are given, in logical units.
struct PlgBltRecord {
    RectL bounds;
    std::array<PointL, 3> corners;
    BlitSource source;
    BlitMask mask;
};
std::optional<PlgBltRecord> readPlgBltRecord(const Record& record);

// EMR_TRANSPARENTBLT: source pixels of the transparent colour are left out.
struct TransparentBltRecord {
    RectL bounds;
    BlitRect destination;
    ColorRef transparent;
    BlitSource source;
};
std::optional<TransparentBltRecord> readTransparentBltRecord(const Record& record);

// EMR_ALPHABLEND and its BLENDFUNCTION.
constexpr std::uint8_t kAcSrcOver = 0x00;
constexpr std::uint8_t kAcSrcAlpha = 0x01;
struct AlphaBlendRecord {
    RectL bounds;
    BlitRect destination;
    std::uint8_t blendOperation = kAcSrcOver;
    std::uint8_t blendFlags = 0;
    std::uint8_t constantAlpha = 255;
    std::uint8_t alphaFormat = 0; // AC_SRC_ALPHA: the source has premultiplied per-pixel alpha
    BlitSource source;
};
std::optional<AlphaBlendRecord> readAlphaBlendRecord(const Record& record);

// EMR_STRETCHDIBITS: the source rectangle is in the DIB's pixels, counted from its lower-left
// corner when the DIB is bottom-up.
struct StretchDiBitsRecord {
    RectL bounds;
    PointL destination;
    SizeL destinationSize;
    BlitRect source;
    std::uint32_t rop = 0;
    DibBits dib;
};
std::optional<StretchDiBitsRecord> readStretchDiBitsRecord(const Record& record);

// EMR_SETDIBITSTODEVICE: the source rectangle lands unscaled, in device pixels, at the logical
// destination point. The bits hold scanCount scan lines from startScan on.
struct SetDiBitsToDeviceRecord {
    RectL bounds;
    PointL destination;
    BlitRect source;
    std::uint32_t startScan = 0;
    std::uint32_t scanCount = 0;
    DibBits dib;
};
std::optional<SetDiBitsToDeviceRecord> readSetDiBitsToDeviceRecord(const Record& record);

// EMR_GRADIENTFILL. Colours are 16 bits per channel; the alpha of the vertexes is ignored.
constexpr std::uint32_t kGradientFillRectH = 0, kGradientFillRectV = 1, kGradientFillTriangle = 2;
struct TriVertex {
    PointL point;
    std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
};
struct GradientFillRecord {
    RectL bounds;
    std::uint32_t mode = kGradientFillRectH;
    std::vector<TriVertex> vertices;
    // Vertex indexes: two per rectangle or three per triangle, each checked against the vertices.
    std::vector<std::array<std::uint32_t, 3>> shapes;
};
std::optional<GradientFillRecord> readGradientFillRecord(const Record& record);

} // namespace emf
