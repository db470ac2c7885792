#include "BrushColours.h"

#include <QGradient>

#include <algorithm>

namespace emf {

namespace {

// A tile is laid out over at least this many pixels across, so that a row is blended in long
// pieces, not one short copy of the tile at a time.
constexpr int kTileRowPixels = 256;
// Larger tiles (a texture of a big image) are painted over the figure's box instead.
constexpr qint64 kLargestTile = 1 << 16;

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
    if (!tile_.isNull() && brush == tileBrush_ && origin == tileOrigin_ && painter.renderHints() == tileHints_)
        return true;
    const int across = std::max(1, kTileRowPixels / period.width()) * period.width();
    if (qint64(across) * period.height() > kLargestTile)
        return false;
    if (tile_.width() != across || tile_.height() != period.height())
        tile_ = QImage(across, period.height(), QImage::Format_ARGB32_Premultiplied);
    // Qt's colours at device pixels (0, 0) on, which repeat every period.
    paintBrush(tile_, tile_.rect(), painter, brush, origin);
    period_ = period.width();
    tileBrush_ = brush;
    tileOrigin_ = origin;
    tileHints_ = painter.renderHints();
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
