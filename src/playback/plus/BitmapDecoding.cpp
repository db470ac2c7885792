#include "BitmapDecoding.h"

#include "playback/base/Logging.h"
#include "playback/raster/DibDecoder.h"
#include "playback/raster/EmbeddedImage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace emf::plus {

namespace {

// Pixel data larger than this is refused: its rows are in the file, and decoding it takes
// four bytes a pixel before it is scaled down.
constexpr std::int64_t kMaxPixels = dib::kMaxDecodedPixels;

// The size of an image shrunk to kMaxImagePixels, its shape kept.
QSize fitted(QSize size)
{
    const double k = std::sqrt(double(kMaxImagePixels) / (double(size.width()) * size.height()));
    return QSize(std::max(1, int(size.width() * k)), std::max(1, int(size.height() * k)));
}

// An image of the given size in pixels, scaled down when it is larger than images are kept.
QImage keptAt(QImage image, QSize size)
{
    if (std::int64_t(image.width()) * image.height() > kMaxImagePixels)
        image = image.scaled(fitted(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.width() != size.width() && size.width() > 0)
        image.setDevicePixelRatio(double(image.width()) / size.width());
    return image;
}

// Qt's image readers (GIF, TIFF, BMP and the rest) report what they find odd in a file through
// Qt's messages. The viewer logs nothing: while one reads, the messages of its thread go to the
// trace category instead, off unless asked for. The handler is installed once for the process;
// other threads' messages, and this one's outside a read, pass to the handler before it.
thread_local int quietDepth = 0;
QtMessageHandler previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (quietDepth > 0) {
        qCDebug(lcEmfTrace, "image reader: %s", qPrintable(message));
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

class QuietReading {
public:
    QuietReading()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { previousHandler = qInstallMessageHandler(quietHandler); });
        ++quietDepth;
    }
    ~QuietReading() { --quietDepth; }
    QuietReading(const QuietReading&) = delete;
    QuietReading& operator=(const QuietReading&) = delete;
};

// Decoding plan for the GDI player's PNG and JPEG decoders: the whole image, at a size kept.
std::optional<EmbeddedImagePart> wholeImage(QSize size)
{
    if (!size.isValid() || size.isEmpty() || size.width() > dib::kMaxSide || size.height() > dib::kMaxSide)
        return std::nullopt;
    const bool large = std::int64_t(size.width()) * size.height() > kMaxImagePixels;
    return EmbeddedImagePart{QRect(QPoint(0, 0), size), large ? fitted(size) : size};
}

bool startsWith(const Bitmap& b, std::initializer_list<std::uint8_t> signature)
{
    if (b.data.size() < signature.size())
        return false;
    std::size_t i = 0;
    for (std::uint8_t byte : signature)
        if (std::uint8_t(b.data[i++]) != byte)
            return false;
    return true;
}

// PNG and JPEG files go through the decoders the GDI player's embedded images use (libpng's
// own error handler would write to the console); other formats through Qt's readers.
QImage readCompressed(const Bitmap& b, QSize& size)
{
    if (startsWith(b, {0x89, 'P', 'N', 'G'}) || startsWith(b, {0xFF, 0xD8, 0xFF})) {
        const bool png = b.data[0] == std::byte{0x89};
        const auto plan = [&size](QSize declared) {
            size = declared;
            return wholeImage(declared);
        };
        return png ? decodeEmbeddedPng(b.data, plan) : decodeEmbeddedJpeg(b.data, plan);
    }
    const QuietReading quiet;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(b.data.data()), qsizetype(b.data.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    size = reader.size();
    if (size.isValid()) {
        if (!wholeImage(size))
            return {};
        if (std::int64_t(size.width()) * size.height() > kMaxImagePixels)
            reader.setScaledSize(fitted(size));
    }
    return reader.read();
}

QImage decodeCompressed(const Bitmap& b)
{
    QSize size;
    QImage image = readCompressed(b, size);
    if (image.isNull())
        return {};
    if (!size.isValid())
        size = image.size();
    // A reader that cannot scale as it reads (or did not say its size) read it all.
    return keptAt(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_RGB32),
                  size);
}

const std::uint8_t* row(const Bitmap& b, int y)
{
    return reinterpret_cast<const std::uint8_t*>(b.data.data()) + std::size_t(y) * std::size_t(b.stride);
}

std::uint16_t u16At(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

QRgb paletteColor(const Bitmap& b, std::size_t index)
{
    if (!b.palette || index >= b.palette->entries.size())
        return qRgb(0, 0, 0);
    const Argb c = b.palette->entries[index];
    return qRgba(c.red(), c.green(), c.blue(), c.alpha());
}

// The pixels one at a time, through pixel(row, x) -> unpremultiplied ARGB.
template <typename Pixel> QImage convert(const Bitmap& b, Pixel pixel)
{
    QImage image(b.width, b.height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < b.height; ++y) {
        const std::uint8_t* in = row(b, y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < b.width; ++x)
            out[x] = pixel(in, x);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Rows laid out as a QImage format has them: copied as they are.
QImage copyRows(const Bitmap& b, QImage::Format format, int bytesPerPixel)
{
    QImage image(b.width, b.height, format);
    if (image.isNull())
        return {};
    const std::size_t bytes = std::size_t(b.width) * std::size_t(bytesPerPixel);
    for (int y = 0; y < b.height; ++y)
        std::memcpy(image.scanLine(y), row(b, y), bytes);
    return image;
}

QImage decodePixels(const Bitmap& b)
{
    using namespace pixelformat;
    switch (b.pixelFormat) {
    case k1bppIndexed:
        return convert(b, [&](const std::uint8_t* in, int x) { return paletteColor(b, (in[x / 8] >> (7 - x % 8)) & 1); });
    case k4bppIndexed:
        return convert(b, [&](const std::uint8_t* in, int x) {
            return paletteColor(b, x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2] & 0x0F);
        });
    case k8bppIndexed:
        return convert(b, [&](const std::uint8_t* in, int x) { return paletteColor(b, in[x]); });
    case k16bppGrayScale:
        return convert(b, [](const std::uint8_t* in, int x) {
            const int v = u16At(in + 2 * x) >> 8;
            return qRgb(v, v, v);
        });
    case k16bppRgb555:
        return copyRows(b, QImage::Format_RGB555, 2).convertToFormat(QImage::Format_RGB32);
    case k16bppRgb565:
        return copyRows(b, QImage::Format_RGB16, 2).convertToFormat(QImage::Format_RGB32);
    case k16bppArgb1555:
        return convert(b, [](const std::uint8_t* in, int x) {
            const int v = u16At(in + 2 * x);
            const auto five = [](int bits) { return (bits << 3) | (bits >> 2); };
            return qRgba(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31), (v & 0x8000) ? 255 : 0);
        });
    case k24bppRgb:
        return copyRows(b, QImage::Format_BGR888, 3).convertToFormat(QImage::Format_RGB32);
    case k32bppRgb: {
        QImage image = copyRows(b, QImage::Format_ARGB32, 4);
        // The fourth byte means nothing here.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
        return image.convertToFormat(QImage::Format_RGB32);
    }
    case k32bppArgb:
        return copyRows(b, QImage::Format_ARGB32, 4).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    case k32bppPargb:
        return copyRows(b, QImage::Format_ARGB32_Premultiplied, 4);
    case k48bppRgb:
        return convert(b, [](const std::uint8_t* in, int x) {
            const std::uint8_t* p = in + 6 * x;
            return qRgb(p[5], p[3], p[1]);
        });
    case k64bppArgb:
    case k64bppPargb: {
        const bool premultiplied = b.pixelFormat == k64bppPargb;
        return convert(b, [premultiplied](const std::uint8_t* in, int x) {
            const std::uint8_t* p = in + 8 * x;
            const QRgb c = qRgba(p[5], p[3], p[1], p[7]);
            return premultiplied ? qUnpremultiply(c) : c;
        });
    }
    default:
        return {};
    }
}

} // namespace

QImage decodeBitmap(const Bitmap& bitmap)
{
    if (bitmap.dataType == BitmapDataType::Compressed)
        return decodeCompressed(bitmap);
    if (std::int64_t(bitmap.width) * bitmap.height > kMaxPixels)
        return {};
    return keptAt(decodePixels(bitmap), QSize(bitmap.width, bitmap.height));
}

} // namespace emf::plus
