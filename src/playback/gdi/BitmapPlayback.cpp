// Bitmap records: the block transfers and the DIB records. Destinations go through the whole
// logical-to-output transform, so a rotated or sheared world transform turns the bitmap.

#include "RecordHandlers.h"
#include "metafile/BitmapRecords.h"
#include "playback/gdi/Blit.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/raster/DibDecoder.h"
#include "playback/raster/RasterOps.h"

namespace emf::bitmaps {

namespace {

// A source rectangle in bitmap pixels: its corner and signed extent through the source
// context's transform (only its scale and offset; a turned source context is taken as is).
struct SourceRect {
    QPointF origin;
    // Negative where the source runs leftwards or upwards. The sign carries mirroring into the
    // placement, while normalized() gives the plain pixel area to read.
    QSizeF extent;
    QRectF normalized() const { return QRectF(origin, extent).normalized(); }
};

// Maps both corners and takes their difference, so a mirroring transform yields a negative extent.
// With m11 = 2 and no offset, x = 3 and cx = 4 become origin 6 and extent 8.
SourceRect sourceInBitmap(const BlitSource& source)
{
    const XForm& x = source.xform;
    QTransform t(x.m11, x.m12, x.m21, x.m22, x.dx, x.dy);
    // Rotation or shear cannot be expressed as an origin and extent, and a singular transform
    // would collapse the rectangle, so both fall back to the identity.
    if (t.type() > QTransform::TxScale || !t.isInvertible())
        t = QTransform();
    const QPointF a = t.map(QPointF(source.rect.x, source.rect.y));
    // Added as doubles, since the sum of two large 32-bit values could overflow.
    const QPointF b = t.map(QPointF(double(source.rect.x) + source.rect.cx, double(source.rect.y) + source.rect.cy));
    return {a, QSizeF(b.x() - a.x(), b.y() - a.y())};
}

// The placement of a source rectangle on a logical destination rectangle.
BlitPlacement onRectangle(const RecordPlayer& p, const SourceRect& source, const BlitRect& d)
{
    // A negative cx or cy puts the opposite corner to the left or above, which mirrors the bitmap
    // without a special case.
    const QPointF topLeft(d.x, d.y);
    const QTransform toLogical = rectToParallelogram(source.origin, source.extent, topLeft,
                                                     topLeft + QPointF(d.cx, 0), topLeft + QPointF(0, d.cy));
    return {source.normalized(), toLogical * p.logicalToOutput()};
}

// The area for operations that read no source. Normalizing makes x = 10, cx = -4 cover 6 to 10.
OutputArea destinationArea(const RecordPlayer& p, const BlitRect& d)
{
    return outputArea(p.logicalToOutput(), QRectF(d.x, d.y, d.cx, d.cy).normalized());
}

// A mask placed like its transfer's source: mask pixel (origin + k) lies on source pixel
// (source origin + k).
std::optional<PlacedImage> placeMask(RecordPlayer& p, const BlitMask& mask, const SourceRect& source,
                                     const BlitPlacement& sourcePlacement, bool& malformed)
{
    // An absent mask is not an error: malformed stays as it was, and callers must handle the empty
    // result.
    if (!mask.bitmap)
        return std::nullopt;
    const QPointF maskOrigin(mask.origin.x, mask.origin.y);
    BlitPlacement placement;
    placement.source = QRectF(maskOrigin, source.extent).normalized();
    // The translation applies first, then the source's own placement. With mask origin (2, 0) and
    // source origin (10, 5), mask pixel (3, 1) moves to source pixel (11, 6) and lands wherever
    // that one does.
    placement.sourceToOutput = QTransform::fromTranslate(source.origin.x() - maskOrigin.x(),
                                                         source.origin.y() - maskOrigin.y())
        * sourcePlacement.sourceToOutput;
    SourceOptions options;
    // Fixed black for 0 and white for 1, so that the context's text and background colours cannot
    // change what the mask selects.
    options.colors.monochrome = std::array<QRgb, 2>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return placeSource(p, *mask.bitmap, placement, options, malformed);
}

// A transfer of a source rectangle onto a destination rectangle with a ternary operation.
WellFormed transfer(RecordPlayer& p, const BlitRect& destination, std::uint32_t rop, const BlitSource& source)
{
    const std::uint8_t op = rop::index(rop);
    // Tested before the bitmap is looked at, so fills such as a pattern copy work whether or not
    // the record carries one.
    if (!rop::usesSource(op)) {
        rasterBlit(p, destinationArea(p, destination), rop, nullptr);
        return true;
    }
    if (!source.bitmap)
        return true; // an operation that reads a source without one: GDI refuses it
    bool malformed = false;
    const auto placed = placeSource(p, *source.bitmap, onRectangle(p, sourceInBitmap(source), destination),
                                    blitSourceOptions(p, *source.bitmap), malformed);
    if (placed)
        rasterBlit(p, placed->area, rop, &*placed);
    // placeSource also returns nothing when no part of the bitmap is visible, so an empty result
    // alone does not make the record malformed; only the flag does.
    return !malformed;
}

// The source rectangle of a DIB record in top-down pixels: a bottom-up DIB counts its rows
// from the bottom.
std::optional<SourceRect> dibSourceRect(const DibBits& dib, const BlitRect& source)
{
    // Only an unreadable header gives no rectangle; the source rectangle itself is not checked
    // against the bitmap here.
    const auto header = readDibHeader(dib.info);
    if (!header)
        return std::nullopt;
    SourceRect rect{QPointF(source.x, source.y), QSizeF(source.cx, source.cy)};
    const bool bottomUp = !header->topDown && header->compression != dib::kJpeg && header->compression != dib::kPng;
    // In a DIB 100 rows high, y = 10 and cy = 20 counted from the bottom become top row 100 - 10 -
    // 20 = 70. JPEG and PNG data keep their y as given.
    if (bottomUp)
        rect.origin.setY(double(header->height) - source.y - source.cy);
    return rect;
}

// Unlike blitSourceOptions, this sets no monochrome pair, so a one-bit DIB is not recoloured with
// the text and background colours.
SourceOptions dibSourceOptions(const RecordPlayer& p)
{
    SourceOptions options;
    options.colors.palette = p.dc().palette->entries;
    options.monochromeReduce = true;
    return options;
}

} // namespace

// Serves both record types: a StretchBlt has its own reader, and anything else is read as a
// BitBlt. From there both take the same path.
WellFormed bitBlt(RecordPlayer& p, const Record& r)
{
    const auto record = r.kind() == RecordType::StretchBlt ? readStretchBltRecord(r) : readBitBltRecord(r);
    if (!record)
        return false;
    return transfer(p, record->destination, record->rop, record->source);
}

WellFormed maskBlt(RecordPlayer& p, const Record& r)
{
    const auto record = readMaskBltRecord(r);
    if (!record)
        return false;
    // Without a mask only the foreground operation applies, so the top byte, which holds the
    // background one, is cleared.
    if (!record->mask.bitmap)
        return transfer(p, record->destination, record->rop & 0x00FFFFFF, record->source);
    const std::uint8_t foreground = rop::index(record->rop);
    // One value carries two operations: 0xAACC0020 gives foreground 0xCC (copy the source) and
    // background 0xAA (keep the destination).
    const std::uint8_t background = std::uint8_t(record->rop >> 24);
    const SourceRect source = sourceInBitmap(record->source);
    const BlitPlacement placement = onRectangle(p, source, record->destination);
    bool malformed = false;
    std::optional<PlacedImage> placedSource;
    // The source is decoded if either operation reads it. Otherwise placedSource stays empty and
    // the transfer goes on with the mask alone.
    if (rop::usesSource(foreground) || rop::usesSource(background)) {
        if (!record->source.bitmap)
            return true;
        placedSource = placeSource(p, *record->source.bitmap, placement,
                                   blitSourceOptions(p, *record->source.bitmap), malformed);
        if (!placedSource)
            return !malformed;
    }
    // The mask follows the source's placement even when no source image was placed, which is why
    // that placement is computed before the test above.
    const auto mask = placeMask(p, record->mask, source, placement, malformed);
    if (!mask)
        return !malformed;
    // rasterBlit extracts the operation from bits 16 to 23, so the index is shifted back there.
    // The destination area counts only when there is no source; otherwise the placed source's area
    // is used.
    rasterBlit(p, destinationArea(p, record->destination), std::uint32_t(foreground) << 16,
               placedSource ? &*placedSource : nullptr, PlacedMask{&*mask, background});
    return true;
}

WellFormed plgBlt(RecordPlayer& p, const Record& r)
{
    const auto record = readPlgBltRecord(r);
    if (!record)
        return false;
    if (!record->source.bitmap)
        return true;
    const SourceRect source = sourceInBitmap(record->source);
    auto corner = [&](std::size_t i) { return QPointF(record->corners[i].x, record->corners[i].y); };
    // The corners are top left, top right and bottom left; the fourth follows from them. (0, 0),
    // (10, 0) and (0, 20) imply (10, 20).
    const QTransform toLogical = rectToParallelogram(source.origin, source.extent, corner(0), corner(1), corner(2));
    const BlitPlacement placement{source.normalized(), toLogical * p.logicalToOutput()};
    bool malformed = false;
    const auto placed = placeSource(p, *record->source.bitmap, placement,
                                    blitSourceOptions(p, *record->source.bitmap), malformed);
    if (!placed)
        return !malformed;
    if (!record->mask.bitmap) {
        drawPlaced(p, *placed);
        return true;
    }
    // Where the mask is 0 the destination stays.
    const auto mask = placeMask(p, record->mask, source, placement, malformed);
    // A mask that could not be placed draws nothing, rather than copying the source unmasked.
    if (mask)
        rasterBlit(p, placed->area, rop::kSrcCopy, &*placed, PlacedMask{&*mask, 0xAA});
    return !malformed;
}

WellFormed transparentBlt(RecordPlayer& p, const Record& r)
{
    const auto record = readTransparentBltRecord(r);
    if (!record)
        return false;
    if (!record->source.bitmap)
        return true;
    SourceOptions options = blitSourceOptions(p, *record->source.bitmap);
    // placeSource clears the matching pixels after decoding, and before any final smooth scaling,
    // so the comparison sees unblended colours unless decoding itself averaged them.
    options.transparent = p.color(record->transparent).rgb();
    if (options.colors.monochrome) {
        // The key is compared with the bitmap's own colours, before they are mapped.
        options.colors.monochrome.reset();
    }
    bool malformed = false;
    const auto placed = placeSource(p, *record->source.bitmap,
                                    onRectangle(p, sourceInBitmap(record->source), record->destination), options,
                                    malformed);
    if (placed)
        drawPlaced(p, *placed);
    return !malformed;
}

WellFormed alphaBlend(RecordPlayer& p, const Record& r)
{
    const auto record = readAlphaBlendRecord(r);
    if (!record)
        return false;
    // Blend operations other than source-over draw nothing, yet the record still counts as
    // well-formed.
    if (!record->source.bitmap || record->blendOperation != kAcSrcOver)
        return true;
    SourceOptions options = blitSourceOptions(p, *record->source.bitmap);
    options.alpha = (record->alphaFormat & kAcSrcAlpha) != 0;
    bool malformed = false;
    const auto placed = placeSource(p, *record->source.bitmap,
                                    onRectangle(p, sourceInBitmap(record->source), record->destination), options,
                                    malformed);
    // The constant alpha becomes the painter's opacity and multiplies any per-pixel alpha: 255
    // leaves the image as it is, 128 gives about 0.5.
    if (placed)
        drawPlaced(p, *placed, record->constantAlpha / 255.0);
    return !malformed;
}

WellFormed stretchDiBits(RecordPlayer& p, const Record& r)
{
    const auto record = readStretchDiBitsRecord(r);
    if (!record)
        return false;
    const BlitRect destination{record->destination.x, record->destination.y, record->destinationSize.cx,
                               record->destinationSize.cy};
    const std::uint8_t op = rop::index(record->rop);
    // Handled before the DIB header is read, so an operation that needs no source succeeds even if
    // the header is unusable.
    if (!rop::usesSource(op)) {
        rasterBlit(p, destinationArea(p, destination), record->rop, nullptr);
        return true;
    }
    const auto source = dibSourceRect(record->dib, record->source);
    if (!source)
        return false;
    bool malformed = false;
    // The source rectangle is already flipped to top-down rows here, so the destination needs no
    // adjustment for bottom-up DIBs.
    const auto placed = placeSource(p, record->dib, onRectangle(p, *source, destination), dibSourceOptions(p),
                                    malformed);
    if (placed)
        rasterBlit(p, placed->area, record->rop, &*placed);
    return !malformed;
}

WellFormed setDiBitsToDevice(RecordPlayer& p, const Record& r)
{
    const auto record = readSetDiBitsToDeviceRecord(r);
    if (!record)
        return false;
    const auto source = dibSourceRect(record->dib, record->source);
    if (!source)
        return false;
    // Unscaled: one bitmap pixel per reference device pixel, from the mapped destination point.
    const QPointF origin = p.logicalToDevice().map(QPointF(record->destination.x, record->destination.y));
    // Only the destination point goes through the logical mapping, so its scale never stretches
    // the bitmap. If x maps to 10.4 and the source starts at 3, the shift is 10 - 3 = 7 and bitmap
    // column 3 lands on device column 10.
    const QTransform toDevice = QTransform::fromTranslate(std::round(origin.x()) - source->origin.x(),
                                                          std::round(origin.y()) - source->origin.y());
    const BlitPlacement placement{source->normalized(), toDevice * p.deviceToOutput()};
    SourceOptions options = dibSourceOptions(p);
    // Both values travel through placeSource to the decoder, and they are part of the key under
    // which bands share a placement.
    options.startScan = record->startScan;
    options.scanCount = record->scanCount;
    bool malformed = false;
    const auto placed = placeSource(p, record->dib, placement, options, malformed);
    if (placed)
        drawPlaced(p, *placed);
    return !malformed;
}

} // namespace emf::bitmaps
