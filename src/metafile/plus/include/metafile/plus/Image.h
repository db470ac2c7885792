#pragma once

#include "metafile/plus/PlusGeometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace emf::plus {

// Pixel formats of bitmap images: bits 8-15 give the bits per pixel; the flag bits say what
// the pixels hold.
namespace pixelformat {
constexpr std::uint32_t k1bppIndexed = 0x00030101;
constexpr std::uint32_t k4bppIndexed = 0x00030402;
constexpr std::uint32_t k8bppIndexed = 0x00030803;
constexpr std::uint32_t k16bppGrayScale = 0x00101004;
constexpr std::uint32_t k16bppRgb555 = 0x00021005;
constexpr std::uint32_t k16bppRgb565 = 0x00021006;
constexpr std::uint32_t k16bppArgb1555 = 0x00061007;
constexpr std::uint32_t k24bppRgb = 0x00021808;
constexpr std::uint32_t k32bppRgb = 0x00022009;
constexpr std::uint32_t k32bppArgb = 0x0026200A;
constexpr std::uint32_t k32bppPargb = 0x000E200B;
constexpr std::uint32_t k48bppRgb = 0x0010300C;
constexpr std::uint32_t k64bppArgb = 0x0034400D;
constexpr std::uint32_t k64bppPargb = 0x001A400E;
constexpr std::uint32_t kIndexedFlag = 0x00010000;
constexpr int bitsPerPixel(std::uint32_t format) { return int((format >> 8) & 0xFF); }
} // namespace pixelformat

enum class BitmapDataType : std::uint32_t { Pixel = 0, Compressed = 1 };

struct Palette {
    std::uint32_t flags = 0; // 1: has alpha, 2: grey scale, 4: halftone
    std::vector<Argb> entries;
};

// EmfPlusBitmap. Pixel data: rows of stride bytes, top row first, and a palette for the indexed
// formats; the rows are checked to be all there. Compressed data: a whole PNG, JPEG, GIF, TIFF,
// BMP, EXIF or ICON file, kept as it is for a decoder.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::uint32_t pixelFormat = 0;
    BitmapDataType dataType = BitmapDataType::Pixel;
    std::optional<Palette> palette;
    std::vector<std::byte> data;
};

enum class MetafileType : std::uint32_t { Wmf = 1, WmfPlaceable = 2, Emf = 3, EmfPlusOnly = 4, EmfPlusDual = 5 };

// EmfPlusMetafile: a whole WMF or EMF file.
struct MetafileImage {
    MetafileType type = MetafileType::Emf;
    std::vector<std::byte> data;
};

// EmfPlusImage. Images are owned, not views: an object outlives the record (or the assembled
// chain) it came in.
using Image = std::variant<Bitmap, MetafileImage>;

// Nothing for an image of unknown type, a bitmap whose rows do not fit, or a metafile whose
// size runs past the bytes.
std::optional<Image> readImage(ByteCursor& c);

enum class WrapMode : std::int32_t { Tile = 0, TileFlipX = 1, TileFlipY = 2, TileFlipXY = 3, Clamp = 4 };

// EmfPlusImageAttributes: how an image's edges are drawn.
struct ImageAttributes {
    std::uint32_t wrapMode = 0;
    Argb clampColor;
    std::int32_t objectClamp = 0; // 0: clamp to the drawn rectangle, 1: to the bitmap
};
std::optional<ImageAttributes> readImageAttributes(ByteCursor& c);

} // namespace emf::plus
