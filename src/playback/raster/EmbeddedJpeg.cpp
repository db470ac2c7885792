#include "playback/base/Logging.h"
#include "playback/raster/EmbeddedImage.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace emf {

namespace {

constexpr long kMaxDecoderMemory = 256L << 20;

struct JpegErrors {
    jpeg_error_mgr manager; // first: libjpeg hands out a pointer to it
    std::jmp_buf jump;
};

void report(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    qCDebug(lcEmfTrace, "       embedded JPEG: %s", message);
}

[[noreturn]] void fail(j_common_ptr info)
{
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// libjpeg's decompression state. An error in libjpeg jumps back to the setjmp of the step that
// called it, so each step holds nothing that would need destroying on the way.
class JpegReader {
public:
    JpegReader()
    {
        info_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = fail;
        errors_.manager.output_message = report;
    }
    ~JpegReader()
    {
        if (created_)
            jpeg_destroy_decompress(&info_);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    bool readHeader(std::span<const std::byte> bytes)
    {
        if (setjmp(errors_.jump))
            return false;
        jpeg_create_decompress(&info_);
        created_ = true;
        // Progressive images keep all their coefficients while decoding; past this much
        // memory libjpeg fails instead of allocating more.
        info_.mem->max_memory_to_use = kMaxDecoderMemory;
        // At the end of the data the source inserts an end-of-image marker, with a warning:
        // a file cut short shows the rows it has.
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
        return jpeg_read_header(&info_, TRUE) == JPEG_HEADER_OK;
    }

    QSize size() const { return QSize(int(info_.image_width), int(info_.image_height)); }

    // Starts decoding at 1/denominator of the size (1, 2, 4 or 8), in QImage's 32-bit layout,
    // or as CMYK for images stored in CMYK or YCCK.
    bool start(unsigned denominator)
    {
        if (setjmp(errors_.jump))
            return false;
        cmyk_ = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        info_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_BGRA;
#else
        info_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_ARGB;
#endif
        info_.scale_num = 1;
        info_.scale_denom = denominator;
        jpeg_start_decompress(&info_);
        return info_.output_components == 4;
    }

    QSize outputSize() const { return QSize(int(info_.output_width), int(info_.output_height)); }

    // Decodes the rows down to the bottom of part, keeping the pixels inside it in image;
    // row holds one decoded row.
    bool readRows(const QRect& part, QImage& image, unsigned char* row)
    {
        if (setjmp(errors_.jump))
            return false;
        while (info_.output_scanline <= JDIMENSION(part.bottom())) {
            const int y = int(info_.output_scanline);
            JSAMPROW rows[1] = {row};
            if (jpeg_read_scanlines(&info_, rows, 1) != 1)
                return false;
            if (y < part.top())
                continue;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y - part.top()));
            const unsigned char* in = row + std::size_t(part.left()) * 4;
            if (!cmyk_) {
                std::memcpy(out, in, std::size_t(part.width()) * 4);
                continue;
            }
            // Stored inverted, as Adobe's applications write CMYK.
            for (int x = 0; x < part.width(); ++x, in += 4) {
                const int k = in[3];
                out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
            }
        }
        return true;
    }

private:
    jpeg_decompress_struct info_{};
    JpegErrors errors_{};
    bool created_ = false;
    bool cmyk_ = false;
};

// The largest reduction libjpeg can make while decoding that leaves at least the planned size.
unsigned denominatorFor(const EmbeddedImagePart& part)
{
    for (unsigned denominator : {8u, 4u, 2u}) {
        if (part.source.width() / int(denominator) >= part.size.width()
            && part.source.height() / int(denominator) >= part.size.height())
            return denominator;
    }
    return 1;
}

// The part of the whole image in the pixels of its reduced decoding, rounded outward.
QRect reducedPart(const QRect& source, QSize whole, QSize reduced)
{
    const auto scale = [](int value, int from, int to) { return int(std::int64_t(value) * to / from); };
    const auto scaleUp = [](int value, int from, int to) { return int((std::int64_t(value) * to + from - 1) / from); };
    const int left = scale(source.left(), whole.width(), reduced.width());
    const int top = scale(source.top(), whole.height(), reduced.height());
    const int right = scaleUp(source.right() + 1, whole.width(), reduced.width());
    const int bottom = scaleUp(source.bottom() + 1, whole.height(), reduced.height());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(0, 0), reduced));
}

} // namespace

QImage decodeEmbeddedJpeg(std::span<const std::byte> bytes, const EmbeddedImagePlan& plan)
{
    JpegReader reader;
    if (!reader.readHeader(bytes))
        return {};
    const std::optional<EmbeddedImagePart> part = plan(reader.size());
    if (!part || !reader.start(denominatorFor(*part)))
        return {};
    const QRect rows = reducedPart(part->source, reader.size(), reader.outputSize());
    if (rows.isEmpty())
        return {};
    QImage image(rows.size(), QImage::Format_RGB32);
    std::vector<unsigned char> row(std::size_t(reader.outputSize().width()) * 4);
    if (image.isNull() || !reader.readRows(rows, image, row.data()))
        return {};
    return scaledToPart(std::move(image), *part);
}

} // namespace emf
