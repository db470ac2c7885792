#include "playback/state/PainterClip.h"

#include "playback/raster/RasterOps.h"

#include <QPaintEngine>

namespace emf {

void PainterClip::apply(QPainter& painter, const ClipArea& area, const QRect& surface)
{
    // Saving and restoring a state often brings back the clip already in place.
    if (known_ && area == applied_)
        return;
    applied_ = area;
    known_ = true;
    mask_.end();
    if (area.isEverything()) {
        painter.setClipping(false);
        return;
    }
    // Regions are in device pixels: the painter's transform must not move them.
    painter.setTransform(QTransform());
    // Qt 6.4 ignores a new clip region once clipping has been switched off, until it is
    // switched on again.
    if (!painter.hasClipping())
        painter.setClipping(true);
    // Only the surface's part of the region matters to the painter.
    const QRegion& region = area.region();
    if (ClipMask::fitsPainter(region, surface) || painter.paintEngine()->type() != QPaintEngine::Raster) {
        painter.setClipRegion(surface.contains(region.boundingRect()) ? region : region & surface, Qt::ReplaceClip);
        return;
    }
    // Too complex for the raster engine: it clips to the bounding box, and the mask keeps the
    // pixels outside the region (on an image; elsewhere the box is all the clip there is).
    painter.setClipRect(region.boundingRect() & surface, Qt::ReplaceClip);
    if (QImage* image = rasterTarget(painter))
        mask_.begin(*image, region);
}

} // namespace emf
