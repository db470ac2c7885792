#include "playback/plus/WrapModes.h"

#include <QPainter>

namespace emf::plus {

WrapMode wrapModeOf(std::int32_t value)
{
    if (value < std::int32_t(WrapMode::Tile) || value > std::int32_t(WrapMode::Clamp))
        return WrapMode::Tile;
    return static_cast<WrapMode>(value);
}

QImage wrappedTile(const QImage& image, WrapMode wrap)
{
    const bool flipX = wrap == WrapMode::TileFlipX || wrap == WrapMode::TileFlipXY;
    const bool flipY = wrap == WrapMode::TileFlipY || wrap == WrapMode::TileFlipXY;
    if (!flipX && !flipY)
        return image;
    // Put together in pixels; the tile keeps the image's scale.
    QImage source = image;
    source.setDevicePixelRatio(1);
    QImage tile(source.width() * (flipX ? 2 : 1), source.height() * (flipY ? 2 : 1),
                QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.drawImage(0, 0, source);
        if (flipX)
            painter.drawImage(source.width(), 0, source.mirrored(true, false));
        if (flipY)
            painter.drawImage(0, source.height(), source.mirrored(false, true));
        if (flipX && flipY)
            painter.drawImage(source.width(), source.height(), source.mirrored(true, true));
    }
    tile.setDevicePixelRatio(image.devicePixelRatio());
    return tile;
}

QBrush tileBrush(QImage tile, const QTransform& tileToOutput)
{
    const double k = tile.devicePixelRatio();
    tile.setDevicePixelRatio(1);
    QBrush brush(tile);
    brush.setTransform(QTransform::fromScale(1 / k, 1 / k) * tileToOutput);
    return brush;
}

} // namespace emf::plus
