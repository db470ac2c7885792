/*
 * Decodes image objects and the attributes that go with them. readImage takes the version and the
 * image type, then hands the same cursor to readBitmap or readMetafile, which go on from where it
 * stands. Each reader fills a local value and returns it only once its reads and range checks have
 * passed, so a caller gets a complete image or nullopt. Pixel and metafile bytes are copied out of
 * the cursor's data.
 */
#include "metafile/plus/Image.h"

#include <algorithm>

namespace emf::plus {

namespace {

enum class ImageType : std::uint32_t { Unknown = 0, Bitmap = 1, Metafile = 2 };

// The copy lets an image outlive the bytes it came from, which may lie in the ObjectAssembler's
// reused buffer.
std::vector<std::byte> copyOf(std::span<const std::byte> bytes) { return {bytes.begin(), bytes.end()}; }

bool isKnownBitDepth(int bits)
{
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: case 48: case 64:
        return true;
    default:
        return false;
    }
}

std::optional<Palette> readPalette(ByteCursor& c)
{
    Palette palette;
    palette.flags = c.u32();
    const std::uint32_t count = c.u32();
    // The count comes from the data; readArgbs checks it against the bytes left before it sizes
    // the entries.
    if (!c.ok() || !readArgbs(c, count, palette.entries))
        return std::nullopt;
    return palette;
}

std::optional<Image> readBitmap(ByteCursor& c)
{
    Bitmap b;
    b.width = c.i32();
    b.height = c.i32();
    b.stride = c.i32();
    b.pixelFormat = c.u32();
    b.dataType = static_cast<BitmapDataType>(c.u32());
    if (!c.ok())
        return std::nullopt;
    // Compressed data has no length of its own and runs to the end of the object. It leaves before
    // the size, stride and depth checks, which apply to raw pixels only.
    if (b.dataType == BitmapDataType::Compressed) {
        b.data = copyOf(c.take(c.remaining()));
        return Image(std::move(b));
    }
    if (b.dataType != BitmapDataType::Pixel)
        return std::nullopt;
    const int bits = pixelformat::bitsPerPixel(b.pixelFormat);
    if (b.width <= 0 || b.height <= 0 || !isKnownBitDepth(bits))
        return std::nullopt;
    // Bytes one row needs, rounded up: 10 pixels at 1 bit take (10 + 7) / 8 = 2. The width is
    // widened first so that the product can't overflow an int. The stride may be larger than this,
    // but not smaller or negative.
    const std::uint64_t rowBytes = (std::uint64_t(b.width) * bits + 7) / 8;
    if (b.stride < 0 || std::uint64_t(b.stride) < rowBytes)
        return std::nullopt;
    // An indexed bitmap has its palette between the header and the pixels, so it must be read
    // before the pixels are taken.
    if (b.pixelFormat & pixelformat::kIndexedFlag) {
        b.palette = readPalette(c);
        if (!b.palette)
            return std::nullopt;
    }
    const auto pixels = c.takeArray(std::uint64_t(b.height), std::size_t(b.stride));
    if (!c.ok())
        return std::nullopt;
    b.data = copyOf(pixels);
    return Image(std::move(b));
}

std::optional<Image> readMetafile(ByteCursor& c)
{
    MetafileImage m;
    const std::uint32_t type = c.u32();
    std::size_t size = c.u32();
    // GDI+ leaves the header of a placeable WMF (22 bytes, which it lays out in 24) out of
    // the size it gives: the picture's last records lie past it.
    constexpr std::size_t kPlaceableHeaderSpace = 24;
    // With 100 given and 200 bytes left, 124 are taken; with 110 left, all 110. A size already
    // past the end is left as it is, or the clamp would turn it into one that fits.
    if (type == std::uint32_t(MetafileType::WmfPlaceable) && size <= c.remaining())
        size = std::min(size + kPlaceableHeaderSpace, c.remaining());
    const auto bytes = c.take(size);
    // The type is checked as a number before the cast to MetafileType, so just 1 to 5 get through.
    if (!c.ok() || type < 1 || type > 5)
        return std::nullopt;
    m.type = static_cast<MetafileType>(type);
    m.data = copyOf(bytes);
    return Image(std::move(m));
}

} // namespace

std::optional<Image> readImage(ByteCursor& c)
{
    c.u32(); // version
    const auto type = static_cast<ImageType>(c.u32());
    if (!c.ok())
        return std::nullopt;
    switch (type) {
    case ImageType::Bitmap:
        return readBitmap(c);
    case ImageType::Metafile:
        return readMetafile(c);
    default:
        return std::nullopt;
    }
}

std::optional<ImageAttributes> readImageAttributes(ByteCursor& c)
{
    ImageAttributes a;
    c.u32(); // version
    c.u32(); // reserved
    a.wrapMode = c.u32();
    a.clampColor = readArgb(c);
    a.objectClamp = c.i32();
    c.u32(); // reserved
    if (!c.ok())
        return std::nullopt;
    return a;
}

} // namespace emf::plus
