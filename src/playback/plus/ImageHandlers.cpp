// Images: bitmaps (pixel data or compressed files) and metafiles, a source rectangle of them
// onto a rectangle or a parallelogram.

#include "BitmapDecoding.h"
#include "Conversions.h"
#include "NestedMetafile.h"
#include "PlusHandlers.h"
#include "PlusPlayer.h"
#include "metafile/plus/DrawingRecords.h"
#include "playback/gdi/Blit.h"

#include <cmath>

namespace emf::plus::images {

namespace {

// Draws the source rectangle of an image object onto the parallelogram with the given top-left,
// top-right and bottom-left corners in world units.
void drawImage(PlusPlayer& p, std::uint8_t imageId, const QRectF& source, const QPointF& topLeft,
               const QPointF& topRight, const QPointF& bottomLeft)
{
    const Image* image = p.objects().get<Image>(imageId);
    if (!image || source.width() == 0 || source.height() == 0)
        return;
    const QTransform imageToWorld = rectToParallelogram(source.topLeft(), source.size(), topLeft, topRight, bottomLeft);
    const QTransform imageToOutput = imageToWorld * p.worldToOutput();
    if (!imageToOutput.isInvertible())
        return;
    p.beginDrawing();
    if (const auto* metafileImage = std::get_if<MetafileImage>(image)) {
        if (const auto picture = openMetafileImage(*metafileImage))
            drawMetafileImage(p, *picture, source, imageToOutput);
        return;
    }
    const QImage* pixels = p.objects().image(imageId, [](const PlusObject& object) {
        return decodeBitmap(std::get<Bitmap>(std::get<Image>(object)));
    });
    if (!pixels)
        return;
    QPainter& painter = p.painter();
    painter.setTransform(imageToOutput);
    // The source is in the image's own pixels; a large image is kept with fewer.
    const double k = pixels->devicePixelRatio();
    const QRectF inside = source.intersected(QRectF(QPointF(0, 0), pixels->deviceIndependentSize()));
    if (!inside.isEmpty())
        painter.drawImage(inside, *pixels, QRectF(inside.topLeft() * k, inside.size() * k));
    painter.setTransform(QTransform());
}

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

WellFormed drawImage(PlusPlayer& p, const PlusRecord& r)
{
    const auto d = readDrawImage(r);
    if (!d)
        return false;
    const QRectF source = toQRectF(d->src);
    const QRectF dest = toQRectF(d->dest);
    if (!finite(source) || !finite(dest))
        return false;
    drawImage(p, d->imageId, source, dest.topLeft(), dest.topRight(), dest.bottomLeft());
    return true;
}

WellFormed drawImagePoints(PlusPlayer& p, const PlusRecord& r)
{
    const auto d = readDrawImagePoints(r);
    if (!d)
        return false;
    const QRectF source = toQRectF(d->src);
    if (!finite(source))
        return false;
    drawImage(p, d->imageId, source, toQPointF(d->dest[0]), toQPointF(d->dest[1]), toQPointF(d->dest[2]));
    return true;
}

} // namespace emf::plus::images
