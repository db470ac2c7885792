#include "playback/geometry/ImageBlend.h"

#include <QRegion>

#include <cstdint>
#include <optional>
#include <utility>

namespace emf {

namespace {

// x * a / 255 for the four channels of a pixel, rounded as Qt's source-over rounds it.
QRgb qtScaledPixel(QRgb x, unsigned a)
{
    std::uint32_t redBlue = (x & 0xFF00FF) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((x >> 8) & 0xFF00FF) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// Source over destination, premultiplied, a row of pixels.
void blendOver(QRgb* destination, const QRgb* source, int count)
{
    for (int i = 0; i < count; ++i) {
        const QRgb s = source[i];
        if (s == 0)
            continue;
        const unsigned alpha = qAlpha(s);
        destination[i] = alpha == 255 ? s : s + qtScaledPixel(destination[i], 255 - alpha);
    }
}

} // namespace

void drawPremultiplied(QPainter& painter, const QPoint& at, const QImage& image, const QRect& part)
{
    QPaintDevice* device = painter.device();
    const bool direct = device && device->devType() == QInternal::Image && painter.transform().isIdentity()
        && painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && image.format() == QImage::Format_ARGB32_Premultiplied && image.rect().contains(part);
    auto* target = direct ? static_cast<QImage*>(device) : nullptr;
    if (!target
        || (target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied)) {
        painter.drawImage(at, image, part);
        return;
    }
    QRect drawn = QRect(at, part.size()) & target->rect();
    std::optional<QRegion> clip;
    if (painter.hasClipping()) {
        clip = painter.clipRegion() & drawn;
        drawn = clip->boundingRect();
    }
    if (drawn.isEmpty())
        return;
    uchar* bits = const_cast<uchar*>(std::as_const(*target).constBits());
    const std::size_t bytesPerLine = std::size_t(target->bytesPerLine());
    const QPoint offset = part.topLeft() - at;
    auto blendRow = [&](int y, int left, int right) {
        auto* row = reinterpret_cast<QRgb*>(bits + std::size_t(y) * bytesPerLine);
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y + offset.y()));
        blendOver(row + left, source + left + offset.x(), right - left + 1);
    };
    if (!clip) {
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            blendRow(y, drawn.left(), drawn.right());
        return;
    }
    for (const QRect& r : *clip)
        for (int y = r.top(); y <= r.bottom(); ++y)
            blendRow(y, r.left(), r.right());
}

} // namespace emf
