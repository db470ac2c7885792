#include "BrushColours.h"

#include <QGradient>

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

// A tile is laid out over at least this many pixels across, so that a row is blended in long
// pieces, not one short copy of the tile at a time.
constexpr int kTileRowPixels = 256;
// Larger tiles (a texture of a big image) are painted over the figure's box instead.
constexpr qint64 kLargestTile = 1 << 16;
// Brush offsets beyond this are left to Qt's own arithmetic.
constexpr double kLimit = 1 << 24;

// The width and height after which a brush repeats by whole pixels, or an empty size: Qt's
// patterns are 8 x 8 device pixels, a texture its image's pixels, both moved at most.
QSize periodOf(const QBrush& brush)
{
    if (brush.transform().type() > QTransform::TxTranslate)
        return {};
    const Qt::BrushStyle style = brush.style();
    if (style >= Qt::Dense1Pattern && style <= Qt::DiagCrossPattern)
        return {8, 8};
    if (style != Qt::TexturePattern)
        return {};
    const QImage texture = brush.textureImage();
    if (texture.isNull() || texture.devicePixelRatio() != 1.0)
        return {};
    return texture.size();
}

void paintBrush(QImage& image, const QRect& area, const QPainter& painter, const QBrush& brush, const QPointF& origin)
{
    QPainter brushPainter(&image);
    brushPainter.setRenderHints(painter.renderHints());
    brushPainter.setCompositionMode(QPainter::CompositionMode_Source);
    brushPainter.setBrushOrigin(origin);
    brushPainter.fillRect(area, brush);
}

// Lays a texture of premultiplied pixels moved by whole pixels out over a tile from device
// pixel (0, 0), as Qt's fill copies its texels: a texture made for one fill (a hatch) is not
// worth a painter. False for any other texture.
bool copyTexels(const QBrush& brush, const QPointF& origin, QImage& tile)
{
    if (brush.style() != Qt::TexturePattern)
        return false;
    const QImage texture = brush.textureImage();
    if (texture.format() != QImage::Format_ARGB32_Premultiplied && texture.format() != QImage::Format_RGB32)
        return false;
    const double dx = brush.transform().dx() + origin.x(), dy = brush.transform().dy() + origin.y();
    if (dx != std::floor(dx) || dy != std::floor(dy) || std::abs(dx) > kLimit || std::abs(dy) > kLimit)
        return false;
    const int w = texture.width(), h = texture.height(), across = tile.width();
    const auto wrap = [](int v, int n) { return (v % n + n) % n; };
    const int first = wrap(-int(dx), w);
    for (int y = 0; y < tile.height(); ++y) {
        const auto* texels = reinterpret_cast<const QRgb*>(texture.constScanLine(wrap(y - int(dy), h)));
        auto* out = reinterpret_cast<QRgb*>(tile.scanLine(y));
        // The texture's row from the first texel on, then whole copies of it.
        std::copy(texels + first, texels + w, out);
        for (int x = w - first; x < across; x += w)
            std::copy(texels, texels + std::min(w, across - x), out + x);
    }
    return true;
}

} // namespace

bool BrushColours::takes(const QPainter& painter, const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush || !painter.transform().isIdentity())
        return false;
    if (const QGradient* gradient = brush.gradient())
        return gradient->coordinateMode() == QGradient::LogicalMode;
    // A turned or scaled texture is sampled by a position Qt steps along each span from the
    // span's start: painted over a box, its texels would fall a pixel apart from the fill's.
    return !periodOf(brush).isEmpty();
}

void BrushColours::prepare(const QPainter& painter, const QBrush& brush, const QRect& box)
{
    opaque_ = brush.isOpaque();
    tiled_ = prepareTile(painter, brush);
    if (!tiled_)
        prepareBox(painter, brush, box);
}

bool BrushColours::prepareTile(const QPainter& painter, const QBrush& brush)
{
    const QSize period = periodOf(brush);
    if (period.isEmpty())
        return false;
    const QPointF origin = painter.brushOrigin();
    const QPainter::RenderHints hints = painter.renderHints();
    for (Tile& kept : tiles_)
        if (!kept.colours.isNull() && kept.brush == brush && kept.origin == origin && kept.hints == hints) {
            tile_ = &kept;
            return true;
        }
    const int across = std::max(1, kTileRowPixels / period.width()) * period.width();
    if (qint64(across) * period.height() > kLargestTile)
        return false;
    Tile& tile = tiles_[nextTile_];
    nextTile_ = (nextTile_ + 1) % tiles_.size();
    if (tile.colours.width() != across || tile.colours.height() != period.height())
        tile.colours = QImage(across, period.height(), QImage::Format_ARGB32_Premultiplied);
    // Qt's colours at device pixels (0, 0) on, which repeat every period.
    if (!copyTexels(brush, origin, tile.colours))
        paintBrush(tile.colours, tile.colours.rect(), painter, brush, origin);
    tile.period = period.width();
    tile.brush = brush;
    tile.origin = origin;
    tile.hints = hints;
    tile_ = &tile;
    return true;
}

void BrushColours::prepareBox(const QPainter& painter, const QBrush& brush, const QRect& box)
{
    if (box_.width() < box.width() || box_.height() < box.height())
        box_ = QImage(std::max(box_.width(), box.width()), std::max(box_.height(), box.height()),
                      QImage::Format_ARGB32_Premultiplied);
    paintBrush(box_, QRect(QPoint(0, 0), box.size()), painter, brush, painter.brushOrigin() - QPointF(box.topLeft()));
    boxCorner_ = box.topLeft();
    boxEnd_ = box.right() + 1;
}

} // namespace emf
