// Clipping records. Clip regions are combined in output coordinates.

#include "metafile/RegionRecords.h"
#include "metafile/StateRecords.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

namespace emf::clipping {

namespace {

// A logical rectangle in output coordinates; under rotation it is the turned rectangle.
QPainterPath outputRect(const RecordPlayer& p, const RectL& r)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized());
    return p.logicalToOutput().map(path);
}

// A region in reference device units, in output coordinates.
QPainterPath outputRegion(const RecordPlayer& p, const RegionData& region)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const RectL& r : region.rects)
        path.addRect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized());
    return p.deviceToOutput().map(path);
}

} // namespace

bool intersectClipRect(RecordPlayer& p, const Record& r)
{
    const auto rect = readRectRecord(r);
    if (!rect)
        return false;
    p.dc().clip.combine(outputRect(p, *rect), RegionMode::And, p.surface());
    p.clipChanged();
    return true;
}

bool excludeClipRect(RecordPlayer& p, const Record& r)
{
    const auto rect = readRectRecord(r);
    if (!rect)
        return false;
    p.dc().clip.combine(outputRect(p, *rect), RegionMode::Diff, p.surface());
    p.clipChanged();
    return true;
}

bool offsetClipRgn(RecordPlayer& p, const Record& r)
{
    const auto offset = readPointRecord(r);
    if (!offset)
        return false;
    // The offset is in logical units: its length in output units follows the mapping.
    const QTransform& t = p.logicalToOutput();
    const QPointF moved = t.map(QPointF(offset->x, offset->y)) - t.map(QPointF(0, 0));
    p.dc().clip.translate(moved);
    p.clipChanged();
    return true;
}

bool extSelectClipRgn(RecordPlayer& p, const Record& r)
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
    p.dc().clip.combine(outputRegion(p, *select->region), select->mode, p.surface());
    p.clipChanged();
    return true;
}

bool setMetaRgn(RecordPlayer& p, const Record&)
{
    // The current clip joins the meta region, and the clip starts afresh inside it.
    p.dc().metaClip.intersect(p.dc().clip);
    p.dc().clip = ClipArea::everything();
    p.clipChanged();
    return true;
}

} // namespace emf::clipping
