#include "CoverageMask.h"

#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <utility>

namespace emf {

bool CoverageMask::prepare(QSize size)
{
    if (size.isEmpty() || qint64(size.width()) * size.height() > kLargestArea)
        return false;
    const std::size_t count = std::size_t(size.width()) * std::size_t(size.height());
    if (bytes_.size() < count)
        bytes_.resize(count);
    std::memset(bytes_.data(), 0, count);
    size_ = size;
    return true;
}

namespace {

// x * a / 255 on each channel, rounded as Qt's raster engine rounds it (BYTE_MUL), so that a
// mask blended here comes out as the painter would draw it.
QRgb scaled(QRgb x, unsigned a)
{
    std::uint32_t redBlue = (x & 0xFF00FF) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((x >> 8) & 0xFF00FF) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

QRgb over(QRgb destination, QRgb source)
{
    const unsigned alpha = qAlpha(source);
    return alpha == 255 ? source : source + scaled(destination, 255 - alpha);
}

unsigned coverageOf(std::uint8_t alpha) { return alpha; }
unsigned coverageOf(QRgb pixel) { return pixel >> 24; }

QRgb blended(QRgb pixel, unsigned coverage, const CoveragePixels& pixelFor)
{
    return coverage == 0 ? pixel : over(pixel, pixelFor[coverage]);
}

// Blends count pixels. Most of a run's box is paper between the glyphs, passed over sixteen
// bytes at a time; the insides of large glyphs are whole in an opaque colour, stored as they
// are.
template <typename Coverage>
void blendRow(QRgb* pixels, const Coverage* coverage, int count, const CoveragePixels& pixelFor)
{
    constexpr int kGroup = 16 / int(sizeof(Coverage));
    constexpr std::uint64_t kBare = 0, kWhole = ~std::uint64_t(0);
    const QRgb ink = pixelFor[255];
    const bool opaque = qAlpha(ink) == 255;
    int x = 0;
    for (; x + kGroup <= count; x += kGroup) {
        std::uint64_t group[2];
        std::memcpy(group, coverage + x, sizeof group);
        if ((group[0] | group[1]) == kBare)
            continue;
        if (opaque && sizeof(Coverage) == 1 && (group[0] & group[1]) == kWhole) {
            std::fill(pixels + x, pixels + x + kGroup, ink);
            continue;
        }
        for (int i = x; i < x + kGroup; ++i)
            pixels[i] = blended(pixels[i], coverageOf(coverage[i]), pixelFor);
    }
    for (; x < count; ++x)
        pixels[x] = blended(pixels[x], coverageOf(coverage[x]), pixelFor);
}

// The image the painter paints on, when it blends as blendRow does.
QImage* pageOf(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

template <typename RowAt>
bool blend(QPainter& painter, QRect box, const RowAt& rowAt, const CoveragePixels& pixelFor)
{
    QImage* page = pageOf(painter);
    if (!page)
        return false;
    const QRegion visible = painter.hasClipping() ? painter.clipRegion() & box : QRegion(box);
    const QRect onPage = page->rect();
    // The painter's image is written in place, as the painter writes it (no detach).
    uchar* bits = const_cast<uchar*>(std::as_const(*page).constBits());
    const std::size_t bytesPerLine = std::size_t(page->bytesPerLine());
    for (const QRect& part : visible) {
        const QRect r = part & onPage;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* pixels = reinterpret_cast<QRgb*>(bits + std::size_t(y) * bytesPerLine) + r.left();
            blendRow(pixels, rowAt(y - box.top()) + (r.left() - box.left()), r.width(), pixelFor);
        }
    }
    return true;
}

} // namespace

bool blendOntoPage(QPainter& painter, QPoint at, const CoverageMask& coverage, const CoveragePixels& pixelFor)
{
    return blend(painter, QRect(at, coverage.size()), [&](int y) { return coverage.row(y); }, pixelFor);
}

bool blendOntoPage(QPainter& painter, QPoint at, const QImage& mask, QSize size, const CoveragePixels& pixelFor)
{
    return blend(
        painter, QRect(at, size), [&](int y) { return reinterpret_cast<const QRgb*>(mask.constScanLine(y)); },
        pixelFor);
}

} // namespace emf
