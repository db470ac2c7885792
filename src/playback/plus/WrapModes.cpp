/*
 * Prepares images for painting as repeating patterns, where the wrap mode decides which axes
 * mirror on alternate copies. Mirroring is baked into pixels: one path builds a larger tile that
 * needs only plain repetition, another surrounds a single copy with its neighbours' edges. A
 * tile's device pixel ratio carries its scale through to the brush, which turns it into a
 * transform.
 */
#include "WrapModes.h"

#include <QPainter>

namespace emf::plus {

WrapMode wrapModeOf(std::int32_t value)
{
    // The cast below relies on Tile and Clamp being the lowest and highest enumerators; numbers
    // outside them fall back to Tile.
    if (value < std::int32_t(WrapMode::Tile) || value > std::int32_t(WrapMode::Clamp))
        return WrapMode::Tile;
    return static_cast<WrapMode>(value);
}

// Tile and Clamp return the image unchanged. A 10x8 image with TileFlipXY becomes 20x16, with
// mirrored copies to the right, below and diagonally.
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

QImage withWrappedMargins(const QImage& image, WrapMode wrap, const QMargins& margins)
{
    const bool flipX = wrap == WrapMode::TileFlipX || wrap == WrapMode::TileFlipXY;
    const bool flipY = wrap == WrapMode::TileFlipY || wrap == WrapMode::TileFlipXY;
    const int w = image.width(), h = image.height();
    QImage framed(w + margins.left() + margins.right(), h + margins.top() + margins.bottom(),
                  QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&framed);
    // The new image is never filled, so Source mode overwrites its undefined pixels instead of
    // blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF whole(0, 0, w, h);
    // The copy itself and the eight around it; each is cut to the margins it reaches.
    for (int row = -1; row <= 1; ++row) {
        for (int column = -1; column <= 1; ++column) {
            const bool mirrorX = flipX && column != 0, mirrorY = flipY && row != 0;
            // A negative scale draws leftwards from the origin, hence the extra w. With w 10, left
            // margin 3 and column -1 mirrored, the origin is 3 - 10 + 10 = 3, so source column 0
            // touches the central copy's edge.
            QTransform place = QTransform::fromTranslate(margins.left() + column * w + (mirrorX ? w : 0),
                                                         margins.top() + row * h + (mirrorY ? h : 0));
            place.scale(mirrorX ? -1 : 1, mirrorY ? -1 : 1);
            painter.setTransform(place);
            painter.drawImage(whole, image, whole);
        }
    }
    painter.end();
    return framed;
}

QBrush tileBrush(QImage tile, const QTransform& tileToOutput)
{
    const double k = tile.devicePixelRatio();
    tile.setDevicePixelRatio(1);
    QBrush brush(tile);
    // The ratio's scale applies first: at ratio 2, 200 pixels span 100 units before tileToOutput.
    brush.setTransform(QTransform::fromScale(1 / k, 1 / k) * tileToOutput);
    return brush;
}

} // namespace emf::plus
