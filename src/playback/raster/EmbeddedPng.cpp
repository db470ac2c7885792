#include "playback/base/Logging.h"
#include "playback/raster/EmbeddedImage.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace emf {

namespace {

// A decoded image may take this much memory, as much as Qt's image readers allow by default.
constexpr std::int64_t kMaxDecodedBytes = std::int64_t(256) << 20;

struct PngSource {
    std::span<const std::byte> bytes;
    std::size_t offset = 0;
};

void readBytes(png_structp png, png_bytep out, std::size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->offset)
        png_error(png, "the image data ends early");
    std::memcpy(out, source->bytes.data() + source->offset, length);
    source->offset += length;
}

[[noreturn]] void fail(png_structp png, png_const_charp message)
{
    qCDebug(lcEmfTrace, "       embedded PNG: %s", message);
    png_longjmp(png, 1);
}

void warn(png_structp, png_const_charp message)
{
    qCDebug(lcEmfTrace, "       embedded PNG: %s", message);
}

// libpng's read state. An error in libpng jumps back to the setjmp of the step that called it,
// so each step holds nothing that would need destroying on the way.
class PngReader {
public:
    explicit PngReader(std::span<const std::byte> bytes) : source_{bytes}
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, warn);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (info_)
            png_set_read_fn(png_, &source_, readBytes);
    }
    ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Reads the header and asks for 8-bit pixels in QImage's 32-bit layout.
    bool readHeader()
    {
        if (!info_)
            return false;
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_info(png_, info_);
        alpha_ = (png_get_color_type(png_, info_) & PNG_COLOR_MASK_ALPHA) != 0
            || png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        png_set_expand(png_);
        png_set_strip_16(png_);
        png_set_gray_to_rgb(png_);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png_);
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
#else
        png_set_swap_alpha(png_);
        png_set_filler(png_, 0xFF, PNG_FILLER_BEFORE);
#endif
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        size_ = QSize(int(png_get_image_width(png_, info_)), int(png_get_image_height(png_, info_)));
        return png_get_rowbytes(png_, info_) == std::size_t(size_.width()) * 4;
    }

    // Every row; the text after the image data is never read, so damage there costs nothing.
    bool readRows(png_bytepp rows)
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_image(png_, rows);
        return true;
    }

    QSize size() const { return size_; }
    bool alpha() const { return alpha_; }

private:
    PngSource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    QSize size_;
    bool alpha_ = false;
};

} // namespace

QImage decodeEmbeddedPng(std::span<const std::byte> bytes, const EmbeddedImagePlan& plan)
{
    PngReader reader(bytes);
    if (!reader.readHeader())
        return {};
    const std::optional<EmbeddedImagePart> part = plan(reader.size());
    if (!part)
        return {};
    if (std::int64_t(reader.size().width()) * reader.size().height() * 4 > kMaxDecodedBytes) {
        qCDebug(lcEmfTrace, "       embedded PNG: too large to decode");
        return {};
    }
    QImage image(reader.size(), reader.alpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    std::vector<png_bytep> rows(std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[std::size_t(y)] = image.scanLine(y);
    if (!reader.readRows(rows.data()))
        return {};
    if (part->source != image.rect())
        image = image.copy(part->source);
    return scaledToPart(std::move(image), *part);
}

} // namespace emf
