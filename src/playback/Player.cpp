#include "playback/Player.h"

#include "metafile/Metafile.h"
#include "playback/RasterOps.h"
#include "playback/RecordPlayer.h"

#include <QImage>
#include <QPainter>

namespace emf {

namespace {

// A painter on an image of a high pixel density (a window's backing image at a scale of 2)
// draws in device-independent pixels, each several of the image's own. GDI plays a page on its
// device's pixels, and the player reads and writes pixels directly (raster operations, clip
// masks): on such an image the page is played onto its pixels through a painter of the
// player's own.
std::optional<PlaybackStats> playOnPixels(const Metafile& metafile, QPainter& painter, const QRectF& destination)
{
    QImage* image = rasterTarget(painter);
    if (!image || image->devicePixelRatio() == 1.0)
        return std::nullopt;
    const qreal ratio = image->devicePixelRatio();
    QImage pixels(image->bits(), image->width(), image->height(), image->bytesPerLine(), image->format());
    QPainter pixelPainter(&pixels);
    if (!pixelPainter.isActive())
        return std::nullopt;
    const QTransform toPixels = painter.transform() * QTransform::fromScale(ratio, ratio);
    if (painter.hasClipping())
        pixelPainter.setClipRegion(toPixels.map(painter.clipRegion()));
    RecordPlayer player(metafile, pixelPainter, QTransform::fromScale(ratio, ratio).mapRect(destination));
    return player.play();
}

} // namespace

PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination)
{
    if (!painter.isActive())
        return {};
    if (const auto stats = playOnPixels(metafile, painter, destination))
        return *stats;
    RecordPlayer player(metafile, painter, destination);
    return player.play();
}

} // namespace emf
