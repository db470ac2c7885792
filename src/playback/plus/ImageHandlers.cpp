// Images: bitmaps (pixel data or compressed files) and metafiles, a source rectangle of them
// onto a rectangle or a parallelogram.

#include "BitmapDecoding.h"
#include "Conversions.h"
#include "ImageStrips.h"
#include "NestedMetafile.h"
#include "PlusHandlers.h"
#include "PlusPlayer.h"
#include "WrapModes.h"
#include "metafile/plus/DrawingRecords.h"
#include "playback/gdi/Blit.h"
#include "playback/geometry/OutputGeometry.h"
#include "playback/geometry/RasterizerFeed.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace emf::plus::images {

namespace {

// An area in output pixels, cut to the surface when it reaches too far beyond it for the
// rasterizer.
QPainterPath onSurface(const QPainterPath& output, const QRectF& surface)
{
    if (withinRasterLimits(output.controlPointRect(), surface))
        return output;
    return cutForFill(output, cuttingBox(surface, 0));
}

// Paints a source rectangle that reaches past the image's edges (image units) as the wrap
// mode repeats the image there: filled with a tile of copies; or, when the copies would be
// mirrored and the source reaches only a little past the image (Office draws its pictures
// from half a pixel outside), from the image with its neighbouring copies around it, which
// costs a fraction of a mirrored tile.
void paintWrapped(QPainter& painter, const QImage& pixels, const QRectF& source, const QTransform& imageToOutput,
                  WrapMode wrap, const QRectF& surface)
{
    // The source is in the image's own units; a large image is kept with fewer pixels.
    const double k = pixels.devicePixelRatio();
    const QSizeF size = pixels.deviceIndependentSize();
    // Margins wider than the image all go to the tile: they are only compared with it.
    const double widest = 2.0 * std::max(pixels.width(), pixels.height()) + 1;
    const auto beyond = [&](double length) { return int(std::ceil(std::clamp(length * k, 0.0, widest))); };
    const QMargins margins(beyond(-source.left()), beyond(-source.top()), beyond(source.right() - size.width()),
                           beyond(source.bottom() - size.height()));
    const std::int64_t framedPixels = std::int64_t(pixels.width() + margins.left() + margins.right())
        * (pixels.height() + margins.top() + margins.bottom());
    if (wrap != WrapMode::Tile && framedPixels <= 2 * std::int64_t(pixels.width()) * pixels.height()) {
        const QImage framed = withWrappedMargins(pixels, wrap, margins);
        drawImageInStrips(painter, imageToOutput, source, framed,
                          QRectF(source.topLeft() * k + QPointF(margins.left(), margins.top()), source.size() * k));
        return;
    }
    QPainterPath area;
    area.addRect(source);
    fillWithBrush(painter, onSurface(imageToOutput.map(area), surface), tileBrush(wrappedTile(pixels, wrap), imageToOutput));
}

// Paints a source rectangle of bitmap pixels through imageToOutput. Where the rectangle
// reaches past the image, the image attributes' wrap mode says what shows there: copies of
// the image, or the clamp colour; without attributes, nothing.
void paintBitmap(QPainter& painter, const QImage& pixels, const QRectF& source, const QTransform& imageToOutput,
                 const ImageAttributes* attributes, const QRectF& surface)
{
    const QRectF imageArea(QPointF(0, 0), pixels.deviceIndependentSize());
    const bool past = !imageArea.contains(source);
    const WrapMode wrap = attributes ? wrapModeOf(std::int32_t(attributes->wrapMode)) : WrapMode::Clamp;
    if (past && attributes && wrap != WrapMode::Clamp) {
        paintWrapped(painter, pixels, source, imageToOutput, wrap, surface);
        return;
    }
    if (past && attributes && attributes->clampColor.alpha() > 0) {
        QPainterPath edges;
        edges.addRect(source);
        QPainterPath image;
        image.addRect(imageArea);
        fillWithColor(painter, onSurface(imageToOutput.map(edges.subtracted(image)), surface), toQColor(attributes->clampColor));
    }
    const QRectF inside = source.intersected(imageArea);
    if (inside.isEmpty())
        return;
    const double k = pixels.devicePixelRatio();
    drawImageInStrips(painter, imageToOutput, inside, pixels, QRectF(inside.topLeft() * k, inside.size() * k));
}

// Draws the source rectangle of an image object onto the parallelogram with the given top-left,
// top-right and bottom-left corners in world units.
void drawImage(PlusPlayer& p, std::uint8_t imageId, std::uint32_t attributesId, const QRectF& source,
               const QPointF& topLeft, const QPointF& topRight, const QPointF& bottomLeft)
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
        if (const auto picture = openMetafileImage(*metafileImage, source))
            drawMetafileImage(p, *picture, source, imageToOutput);
        return;
    }
    const QImage* pixels = p.objects().image(imageId, [](const PlusObject& object) {
        return decodeBitmap(std::get<Bitmap>(std::get<Image>(object)));
    });
    if (pixels)
        paintBitmap(p.painter(), *pixels, source.normalized(), imageToOutput,
                    p.objects().get<ImageAttributes>(attributesId), p.surface());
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
    drawImage(p, d->imageId, d->attributesId, source, dest.topLeft(), dest.topRight(), dest.bottomLeft());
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
    drawImage(p, d->imageId, d->attributesId, source, toQPointF(d->dest[0]), toQPointF(d->dest[1]), toQPointF(d->dest[2]));
    return true;
}

} // namespace emf::plus::images
