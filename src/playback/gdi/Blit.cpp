#include "playback/gdi/Blit.h"

#include "BrushStyle.h"
#include "NearestPlacement.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/gdi/SharedPlacements.h"
#include "playback/geometry/OutputGeometry.h"
#include "playback/raster/RasterOps.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace emf {

namespace {

// Work images of the raster path hold at most this many pixels: larger areas go in bands.
constexpr int kBandPixels = 1 << 20;
// Output coordinates beyond this are far off any surface; they are clamped before rounding.
constexpr double kFarAway = double(1 << 28);
constexpr int kMaxStep = 1 << 20;
// The stretch modes that combine the pixels they drop (COLORONCOLOR and HALFTONE smooth).
constexpr std::uint32_t kBlackOnWhite = 1, kWhiteOnBlack = 2;
// Shrunk sources up to this many pixels are averaged while decoding; larger ones are sampled.
constexpr double kAveragedPixels = 16.0 * 1024 * 1024;
// Bitmaps of fewer bytes are decoded by each band for itself: waiting for another band to
// decode one costs more than decoding it.
constexpr std::size_t kSharedBits = 64 * 1024;

int roundClamped(double v)
{
    return int(std::lround(std::clamp(v, -kFarAway, kFarAway)));
}

// Whole pixels for an output rectangle: every edge rounded on its own, and a rectangle that
// covers anything keeps at least one pixel each way.
QRect snap(const QRectF& r)
{
    const int left = roundClamped(r.left());
    const int top = roundClamped(r.top());
    int right = roundClamped(r.right());
    int bottom = roundClamped(r.bottom());
    if (right <= left && r.width() > 0)
        right = left + 1;
    if (bottom <= top && r.height() > 0)
        bottom = top + 1;
    return QRect(left, top, right - left, bottom - top);
}

// Output pixels per source pixel along the source's x and y axes.
double scaleAlong(const QTransform& t, bool xAxis)
{
    return xAxis ? std::hypot(t.m11(), t.m12()) : std::hypot(t.m21(), t.m22());
}

// The decimation step for so many source pixels per output pixel: rounded down, so that the
// decoded image keeps at least the output's resolution, or up, so that it has no more.
int stepFor(double sourcePerOutput, bool roundUp = false)
{
    if (!(sourcePerOutput >= 1.0))
        return 1;
    const double step = roundUp ? std::ceil(sourcePerOutput - 1e-9) : std::floor(sourcePerOutput);
    return int(std::min<double>(kMaxStep, step));
}


QPointF brushOrigin(const RecordPlayer& player)
{
    return player.deviceToOutput().map(QPointF(player.dc().brushOrigin.x, player.dc().brushOrigin.y));
}

void fillWith(QPainter& painter, const QPainterPath& shape, const QBrush& brush)
{
    painter.fillPath(shape, brush);
}

// Whole pixels are filled as a rectangle: Qt spans it at once, where a path would go through
// its rasterizer.
void fillWith(QPainter& painter, const QRect& pixels, const QBrush& brush)
{
    painter.fillRect(pixels, brush);
}

// Paints the selected brush over a shape (a path, or whole pixels) on a painter whose
// coordinates are output coordinates shifted by offset (the hatch gaps in the background
// colour when opaque).
template <typename Shape>
void paintBrush(QPainter& painter, const RecordPlayer& player, const Shape& shape, const QPointF& offset)
{
    const BrushObject& brushObject = *player.dc().brush;
    const QBrush brush = toQBrush(player, brushObject);
    if (brush.style() == Qt::NoBrush)
        return;
    painter.setPen(Qt::NoPen);
    if (hatchNeedsBackground(player, brushObject))
        fillWith(painter, shape, player.color(player.dc().backgroundColor));
    painter.setBrushOrigin(brushOrigin(player) - offset);
    fillWith(painter, shape, brush);
}

QPainterPath areaPath(const RecordPlayer& player, const OutputArea& area)
{
    QPainterPath path;
    if (area.pixels)
        path.addRect(QRectF(*area.pixels));
    else if (withinRasterLimits(area.polygon.boundingRect(), player.surface()))
        path.addPolygon(area.polygon);
    else // far past the surface, where the rasterizer would walk the long edges for seconds
        path.addPolygon(cutForFill(area.polygon, cuttingBox(player.surface(), 0)));
    return path;
}

// Draws a placed image, its transform followed by shift, on a painter whose device covers
// surface. Far past the surface (turned and stretched 2^28 pixels out) the rasterizer walks the
// image's long edges for seconds: the part on the surface is filled with the image as a
// texture placed the same way, as Qt draws a turned image itself. An unsmoothed image on whole
// pixels of an image is placed pixel by pixel (placeNearest).
void drawPlacedImage(QPainter& painter, const PlacedImage& placed, const QTransform& shift, const QRectF& surface)
{
    const QTransform toTarget = placed.imageToOutput * shift;
    const QPolygonF corners = toTarget.map(QPolygonF(QRectF(placed.image.rect())));
    if (!placed.smooth && placed.area.pixels && toTarget.type() <= QTransform::TxScale && toTarget.m11() > 0
        && toTarget.m22() > 0) {
        const QRectF target = corners.boundingRect();
        if (target == QRectF(target.toAlignedRect()) && withinRasterLimits(target, surface)) {
            const QPoint origin(int(std::lround(shift.dx())), int(std::lround(shift.dy())));
            if (placeNearest(painter, placed.image, target.toAlignedRect(), origin))
                return;
        }
    }
    if (withinRasterLimits(corners.boundingRect(), surface)) {
        painter.setTransform(toTarget);
        painter.drawImage(QPointF(0, 0), placed.image);
        return;
    }
    QBrush texture(placed.image);
    texture.setTransform(toTarget);
    QPainterPath visible;
    visible.addPolygon(cutForFill(corners, cuttingBox(surface, 0)));
    painter.setTransform(QTransform());
    painter.fillPath(visible, texture);
}

// The area filled directly on the painter: with the brush, or with one colour.
void fillArea(RecordPlayer& player, const OutputArea& area, std::optional<QColor> color = std::nullopt)
{
    player.beginDrawing(QTransform());
    QPainter& painter = player.painter();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (color && area.pixels)
        painter.fillRect(*area.pixels, *color);
    else if (color)
        painter.fillPath(areaPath(player, area), *color);
    else if (area.pixels)
        paintBrush(painter, player, *area.pixels, QPointF());
    else
        paintBrush(painter, player, areaPath(player, area), QPointF());
}

// Qt's raster operations for targets without pixel access. They combine the whole source
// pixel, so only the operations that are one of them come out right; others copy.
std::optional<QPainter::CompositionMode> compositionFor(std::uint8_t op)
{
    using M = QPainter::CompositionMode;
    switch (op) {
    case 0xEE: return M::RasterOp_SourceOrDestination;
    case 0x88: return M::RasterOp_SourceAndDestination;
    case 0x66: return M::RasterOp_SourceXorDestination;
    case 0x33: return M::RasterOp_NotSource;
    case 0x44: return M::RasterOp_SourceAndNotDestination;
    case 0x11: return M::RasterOp_NotSourceAndNotDestination;
    case 0xBB: return M::RasterOp_NotSourceOrDestination;
    case 0x5A: return M::RasterOp_SourceXorDestination; // with the brush as the source
    case 0x55: return M::RasterOp_NotDestination;
    default: return std::nullopt;
    }
}

void fallbackBlit(RecordPlayer& player, const OutputArea& area, std::uint8_t op, const PlacedImage* source)
{
    const auto mode = compositionFor(op);
    if (!mode) {
        if (source && rop::usesSource(op))
            drawPlaced(player, *source);
        else if (rop::usesPattern(op))
            fillArea(player, area);
        return;
    }
    QPainter& painter = player.painter();
    if (source && rop::usesSource(op)) {
        player.beginDrawing(source->imageToOutput);
        painter.setCompositionMode(*mode);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, source->smooth);
        drawPlacedImage(painter, *source, QTransform(), player.surface());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    } else {
        player.beginDrawing(QTransform());
        painter.setCompositionMode(*mode);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (rop::usesPattern(op))
            paintBrush(painter, player, areaPath(player, area), QPointF());
        else
            painter.fillPath(areaPath(player, area), Qt::black); // any colour: only the destination counts
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The image with pixels of the key colour made transparent.
QImage keyedOut(QImage image, QRgb key)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 255 && (line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF))
                line[x] = 0;
        }
    }
    return image;
}

// A work image of one colour (filled directly: a painter's fill of a large rectangle waits
// for Qt's thread pool).
QImage filledImage(const QSize& size, QRgb premultiplied)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(premultiplied);
    return image;
}

QImage transparentImage(const QSize& size)
{
    return filledImage(size, 0);
}

void drawInto(QImage& band, const PlacedImage& placed, const QTransform& shift)
{
    QPainter p(&band);
    p.setRenderHint(QPainter::SmoothPixmapTransform, placed.smooth);
    p.setRenderHint(QPainter::Antialiasing, !placed.area.pixels);
    drawPlacedImage(p, placed, shift, QRectF(band.rect()));
}

} // namespace

OutputArea outputArea(const QTransform& toOutput, const QRectF& rect)
{
    OutputArea area;
    area.polygon = toOutput.map(QPolygonF(rect));
    if (toOutput.type() <= QTransform::TxScale)
        area.pixels = snap(toOutput.mapRect(rect));
    return area;
}

QTransform rectToParallelogram(const QPointF& origin, const QSizeF& extent, const QPointF& topLeft,
                               const QPointF& topRight, const QPointF& bottomLeft)
{
    if (extent.width() == 0 || extent.height() == 0)
        return QTransform(0, 0, 0, 0, 0, 0);
    const QPointF u = (topRight - topLeft) / extent.width();
    const QPointF v = (bottomLeft - topLeft) / extent.height();
    return QTransform(u.x(), u.y(), v.x(), v.y(), topLeft.x() - origin.x() * u.x() - origin.y() * v.x(),
                      topLeft.y() - origin.x() * u.y() - origin.y() * v.y());
}

SourceOptions blitSourceOptions(const RecordPlayer& player, const DibBits& bitmap)
{
    SourceOptions options;
    options.colors.palette = player.dc().palette->entries;
    options.monochromeReduce = true;
    if (isPlainMonochrome(bitmap)) {
        // A monochrome bitmap's 0 bits take the text colour and its 1 bits the background colour.
        options.colors.monochrome = std::array<QRgb, 2>{player.color(player.dc().textColor).rgb(),
                                                        player.color(player.dc().backgroundColor).rgb()};
    }
    return options;
}

namespace {

// The key a placement is shared between bands under (see SharedPlacements).
PlacementKey placementKey(const DibBits& bitmap, const BlitPlacement& placement, const SourceOptions& options,
                          const QRectF& pageVisible, std::uint32_t stretchMode)
{
    PlacementKey key;
    key.info = bitmap.info.data();
    key.infoSize = bitmap.info.size();
    key.bits = bitmap.bits.data();
    key.bitsSize = bitmap.bits.size();
    key.usage = bitmap.usage;
    if (bitmap.usage != dib::kRgbColors) {
        for (const PaletteEntry& e : options.colors.palette)
            key.palette.push_back(std::uint32_t(e.flags) << 24 | e.red << 16 | e.green << 8 | e.blue);
    }
    key.monochrome = options.colors.monochrome;
    key.alpha = options.alpha;
    key.monochromeReduce = options.monochromeReduce;
    key.transparent = options.transparent;
    key.startScan = options.startScan;
    key.scanCount = options.scanCount;
    const QRectF& r = placement.source;
    key.source = {r.x(), r.y(), r.width(), r.height()};
    const QTransform& t = placement.sourceToOutput;
    key.toOutput = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    key.visible = {pageVisible.x(), pageVisible.y(), pageVisible.width(), pageVisible.height()};
    key.stretchMode = stretchMode;
    return key;
}

// The part of the bitmap that can show on the page's visible bounds, decoded and placed.
Placed placeVisible(const DibBits& bitmap, const BlitPlacement& placement, const SourceOptions& options,
                    const QRectF& pageVisible, std::uint32_t stretchMode)
{
    const auto header = readDibHeader(bitmap.info);
    if (!header)
        return {std::nullopt, true};
    const QTransform& toOutput = placement.sourceToOutput;
    bool invertible = false;
    const QTransform toSource = toOutput.inverted(&invertible);
    if (!invertible || placement.source.isEmpty())
        return {};
    QRectF visible = toSource.mapRect(pageVisible).adjusted(-2, -2, 2, 2) & placement.source;
    if (!header->compressed() || header->compression == dib::kRle4 || header->compression == dib::kRle8)
        visible &= QRectF(0, 0, header->width, header->height);
    else
        visible &= QRectF(0, 0, dib::kMaxSide, dib::kMaxSide); // the embedded image clips the rest
    if (visible.isEmpty())
        return {};

    const double scaleX = scaleAlong(toOutput, true);
    const double scaleY = scaleAlong(toOutput, false);
    DibDecodeOptions decode;
    decode.source = visible.toAlignedRect();
    decode.alpha = options.alpha;
    decode.startScan = options.startScan;
    decode.scanCount = options.scanCount;
    bool smooth = false;
    if (scaleX < 0.999 || scaleY < 0.999) {
        const bool mono = header->bitCount == 1;
        if (options.monochromeReduce && mono && (stretchMode == kBlackOnWhite || stretchMode == kWhiteOnBlack)) {
            // BLACKONWHITE keeps black pixels of a shrunk monochrome bitmap, WHITEONBLACK white
            // ones: blocks are combined down to no more than the output's pixels, so that
            // drawing drops none of them.
            decode.reduce = stretchMode == kBlackOnWhite ? DibReduce::And : DibReduce::Or;
            decode.stepX = stepFor(1.0 / scaleX, true);
            decode.stepY = stepFor(1.0 / scaleY, true);
        } else if (visible.width() * visible.height() <= kAveragedPixels) {
            // Averaged down to about the output's resolution while decoding, smoothed the rest.
            smooth = true;
            decode.reduce = DibReduce::Average;
            decode.stepX = stepFor(1.0 / scaleX);
            decode.stepY = stepFor(1.0 / scaleY);
        } else {
            // Too many pixels to read them all: one of every few, at about twice the output's
            // resolution, then smoothed down.
            smooth = true;
            decode.stepX = stepFor(0.5 / scaleX);
            decode.stepY = stepFor(0.5 / scaleY);
        }
    }
    auto decoded = decodeDib(bitmap, options.colors, decode);
    if (!decoded)
        return {std::nullopt, true};
    if (options.transparent)
        decoded->image = keyedOut(std::move(decoded->image), *options.transparent);

    PlacedImage placed;
    placed.image = std::move(decoded->image);
    placed.smooth = smooth;
    const QRect& covered = decoded->source;
    const double iw = placed.image.width();
    const double ih = placed.image.height();
    const QTransform imageToSource(covered.width() / iw, 0, 0, covered.height() / ih, covered.x(), covered.y());
    placed.imageToOutput = imageToSource * toOutput;
    placed.area = outputArea(placed.imageToOutput, QRectF(0, 0, iw, ih));
    if (placed.area.pixels) {
        const QRect pixels = *placed.area.pixels;
        if (pixels.isEmpty())
            return {};
        const bool mirrorX = placed.imageToOutput.m11() < 0;
        const bool mirrorY = placed.imageToOutput.m22() < 0;
        if (smooth && pixels.width() < iw && pixels.height() < ih) {
            // Shrinking on both axes: an area average to the exact pixels it lands on.
            placed.image = placed.image.scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            placed.smooth = false;
        }
        const double sx = pixels.width() / double(placed.image.width());
        const double sy = pixels.height() / double(placed.image.height());
        placed.imageToOutput = QTransform(mirrorX ? -sx : sx, 0, 0, mirrorY ? -sy : sy,
                                          mirrorX ? pixels.left() + pixels.width() : pixels.left(),
                                          mirrorY ? pixels.top() + pixels.height() : pixels.top());
    }
    return {std::move(placed), false};
}

} // namespace

std::optional<PlacedImage> placeSource(RecordPlayer& player, const DibBits& bitmap, const BlitPlacement& placement,
                                       const SourceOptions& options, bool& malformed)
{
    player.beginDrawing(QTransform());
    const QRectF pageVisible = player.pageVisibleBounds();
    const std::uint32_t stretchMode = player.dc().stretchBltMode;
    Placed placed;
    SharedPlacements* shared = SharedPlacements::current();
    if (shared && bitmap.bits.size() >= kSharedBits) {
        placed = shared->take(placementKey(bitmap, placement, options, pageVisible, stretchMode),
                              [&] { return placeVisible(bitmap, placement, options, pageVisible, stretchMode); });
    } else {
        placed = placeVisible(bitmap, placement, options, pageVisible, stretchMode);
    }
    malformed = malformed || placed.malformed;
    return std::move(placed.image);
}

void drawPlaced(RecordPlayer& player, const PlacedImage& placed, double opacity)
{
    player.beginDrawing(placed.imageToOutput);
    QPainter& painter = player.painter();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // (The player keeps antialiasing on: turning it off and on would make the painter build
    // its clip again every time.)
    painter.setRenderHint(QPainter::SmoothPixmapTransform, placed.smooth);
    painter.setOpacity(opacity);
    drawPlacedImage(painter, placed, QTransform(), player.surface());
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void rasterBlit(RecordPlayer& player, const OutputArea& area, std::uint32_t rop, const PlacedImage* source,
                const PlacedMask& mask)
{
    const std::uint8_t op = rop::index(rop);
    const OutputArea& region = source ? source->area : area;
    if (!mask.image) {
        // The operations that need no pixel access.
        switch (op) {
        case 0xAA: return;
        case 0x00: return fillArea(player, region, QColor(Qt::black));
        case 0xFF: return fillArea(player, region, QColor(Qt::white));
        case 0xF0: return fillArea(player, region);
        case 0xCC:
            if (source)
                drawPlaced(player, *source);
            return;
        default: break;
        }
    }
    if (rop::usesSource(op) && !source)
        return; // nothing to read from
    player.beginDrawing(QTransform());
    QPainter& painter = player.painter();
    QImage* target = rasterTarget(painter);
    if (!target)
        return fallbackBlit(player, region, op, source);

    QRect bounds = region.bounds() & target->rect();
    // The clip is a region of whole pixels (the painter's transform is the identity here): the
    // operation lands only inside it.
    std::optional<QRegion> clip;
    if (painter.hasClipping()) {
        clip = painter.clipRegion();
        bounds &= clip->boundingRect();
    }
    if (bounds.isEmpty())
        return;

    RasterInputs inputs;
    inputs.op = op;
    inputs.clip = clip ? &*clip : nullptr;
    inputs.backgroundOp = mask.backgroundOp;
    bool patternImage = false;
    if (rop::usesPattern(op)) {
        const QBrush brush = toQBrush(player, *player.dc().brush);
        if (brush.style() == Qt::NoBrush)
            return;
        patternImage = brush.style() != Qt::SolidPattern;
        inputs.patternColor = brush.color().rgb();
    }
    const bool needsCoverage = !region.pixels;
    const QPainterPath shape = areaPath(player, region);
    const int rowsPerBand = std::max(1, kBandPixels / bounds.width());
    for (int top = bounds.top(); top <= bounds.bottom(); top += rowsPerBand) {
        const QRect band(bounds.left(), top, bounds.width(), std::min(rowsPerBand, bounds.bottom() - top + 1));
        const QTransform shift = QTransform::fromTranslate(-band.left(), -band.top());
        QImage coverage, sourceBand, maskBand, patternBand;
        if (needsCoverage) {
            coverage = transparentImage(band.size());
            QPainter p(&coverage);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.fillPath(shape * shift, Qt::black);
            inputs.coverage = &coverage;
        }
        if (source && rop::usesSource(op)) {
            sourceBand = transparentImage(band.size());
            drawInto(sourceBand, *source, shift);
            inputs.source = &sourceBand;
        }
        if (mask.image) {
            maskBand = filledImage(band.size(), 0xFFFFFFFF);
            drawInto(maskBand, *mask.image, shift);
            inputs.mask = &maskBand;
        }
        if (patternImage) {
            patternBand = transparentImage(band.size());
            QPainter p(&patternBand);
            paintBrush(p, player, patternBand.rect(), band.topLeft());
            inputs.pattern = &patternBand;
        }
        applyRaster(*target, band, inputs);
    }
}

} // namespace emf
