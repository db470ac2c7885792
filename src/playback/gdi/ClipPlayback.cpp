// Clipping records. Clip regions are sets of output pixels, combined the way GDI combines
// regions on its device.

#include "RecordHandlers.h"
#include "metafile/RegionRecords.h"
#include "metafile/StateRecords.h"
#include "playback/gdi/RecordPlayer.h"

#include <cmath>

namespace emf::clipping {

namespace {

// A logical rectangle on the device, its right and bottom edges left out; under a turning
// world transform it is the turned rectangle.
QRegion outputRect(const RecordPlayer& p, const RectL& r)
{
    const QTransform& t = p.logicalToOutput();
    if (t.type() <= QTransform::TxScale)
        return regionFromRect(t.map(QPointF(r.left, r.top)), t.map(QPointF(r.right, r.bottom)), p.clipReach());
    QPainterPath path;
    path.addRect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized());
    return regionFromPath(t.map(path), p.clipReach());
}

void combine(RecordPlayer& p, const QRegion& region, RegionMode mode)
{
    p.dc().clip.combine(region, mode, p.surfacePixels());
    p.clipChanged();
}

int wholePixels(double v)
{
    return std::isfinite(v) ? int(std::clamp(std::round(v), -1e8, 1e8)) : 0;
}

} // namespace

WellFormed intersectClipRect(RecordPlayer& p, const Record& r)
{
    const auto rect = readRectRecord(r);
    if (!rect)
        return false;
    combine(p, outputRect(p, *rect), RegionMode::And);
    return true;
}

WellFormed excludeClipRect(RecordPlayer& p, const Record& r)
{
    const auto rect = readRectRecord(r);
    if (!rect)
        return false;
    combine(p, outputRect(p, *rect), RegionMode::Diff);
    return true;
}

WellFormed offsetClipRgn(RecordPlayer& p, const Record& r)
{
    const auto offset = readPointRecord(r);
    if (!offset)
        return false;
    // The offset is in logical units: its length on the device follows the mapping, once.
    const QTransform& t = p.logicalToOutput();
    const QPointF moved = t.map(QPointF(offset->x, offset->y)) - t.map(QPointF(0, 0));
    p.dc().clip.translate(QPoint(wholePixels(moved.x()), wholePixels(moved.y())), p.clipReach());
    p.clipChanged();
    return true;
}

WellFormed extSelectClipRgn(RecordPlayer& p, const Record& r)
{
    const auto select = readExtSelectClipRgnRecord(r);
    if (!select)
        return false;
    if (!select->region) {
        // Only RGN_COPY may come without a region: it removes the clip.
        if (select->mode == RegionMode::Copy) {
            p.dc().clip = ClipArea::everything();
            p.clipChanged();
        }
        return true;
    }
    // The region is in the reference device's pixels.
    combine(p, regionFromData(*select->region, p.deviceToOutput(), p.clipReach()), select->mode);
    return true;
}

WellFormed setMetaRgn(RecordPlayer& p, const Record&)
{
    // The current clip joins the meta region, and the clip starts afresh inside it.
    p.dc().metaClip.intersect(p.dc().clip);
    p.dc().clip = ClipArea::everything();
    p.clipChanged();
    return true;
}

} // namespace emf::clipping
