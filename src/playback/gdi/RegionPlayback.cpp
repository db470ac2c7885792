// Painting regions: EMR_FILLRGN, EMR_FRAMERGN, EMR_PAINTRGN and EMR_INVERTRGN. A region is
// kept in reference device pixels; it goes to output pixels the way a clip region does (each
// rectangle's corners to the nearest pixel boundary, as GDI brings a region onto the device it
// plays on), built in one pass and cut to what can show. It is painted as its bounding box with
// the clip narrowed to it: Qt's own fill of thousands of rectangles costs far more than their
// number.

#include "Drawing.h"
#include "RecordHandlers.h"
#include "metafile/RegionRecords.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/raster/RasterOps.h"

#include <QRegion>

#include <algorithm>
#include <cmath>

namespace emf::regions {

namespace {

constexpr std::uint32_t kR2Not = 6;

// The selected brush swapped for the record's own while a region is filled.
class BrushSwap {
public:
    BrushSwap(RecordPlayer& p, std::uint32_t index) : player_(p), saved_(p.dc().brush)
    {
        const GdiObject object = (index & stock::kFlag) ? stock::object(index & ~stock::kFlag)
                                                        : (p.objects().get(index) ? *p.objects().get(index)
                                                                                  : GdiObject());
        if (const auto* brush = std::get_if<BrushRef>(&object)) {
            p.dc().brush = *brush;
            found_ = true;
        }
    }
    ~BrushSwap() { player_.dc().brush = saved_; }
    bool found() const { return found_; }

private:
    RecordPlayer& player_;
    BrushRef saved_;
    bool found_ = false;
};

// The clip narrowed to a region (output pixels) while the region is painted.
class ClipToRegion {
public:
    ClipToRegion(RecordPlayer& p, const QRegion& region) : player_(p), saved_(p.dc().clip)
    {
        p.dc().clip.combine(region, RegionMode::And, p.surfacePixels());
        p.clipChanged();
    }
    ~ClipToRegion()
    {
        player_.dc().clip = saved_;
        player_.clipChanged();
    }

private:
    RecordPlayer& player_;
    ClipArea saved_;
};

void fillRegion(RecordPlayer& p, const QRegion& region)
{
    if (region.isEmpty())
        return;
    const ClipToRegion clip(p, region);
    QPainterPath box;
    box.addRect(QRectF(region.boundingRect()));
    fillOutputPath(p, box);
}

// A frame's width or height in output pixels: at least one, at most the surface's size (a
// wider frame paints the same pixels of the surface).
int frameLength(double logical, double scale, int surface)
{
    const double length = std::round(std::abs(logical * scale));
    return length >= 1 ? int(std::min(length, double(surface))) : 1;
}

// The inner border of a region: its pixels less than width (height) from its edge across
// (along) the x (y) axis.
QRegion frameOf(const QRegion& region, int width, int height)
{
    QRegion inner = region;
    for (int dx : {-width, 0, width}) {
        for (int dy : {-height, 0, height}) {
            if (dx || dy)
                inner &= region.translated(dx, dy);
        }
    }
    return region.subtracted(inner);
}

} // namespace

WellFormed fillRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    const BrushSwap brush(p, record->brushIndex);
    if (brush.found())
        fillRegion(p, regionFromData(record->region, p.deviceToOutput(), p.surfacePixels()));
    return true;
}

WellFormed paintRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    fillRegion(p, regionFromData(record->region, p.deviceToOutput(), p.surfacePixels()));
    return true;
}

WellFormed frameRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    const BrushSwap brush(p, record->brushIndex);
    if (!brush.found())
        return true;
    // The frame's width and height are logical units. Whether a pixel of the surface is on the
    // frame depends on the region that far around it.
    const QTransform& t = p.logicalToOutput();
    const QRect surface = p.surfacePixels();
    const int width = frameLength(record->stroke.cx, std::hypot(t.m11(), t.m12()), surface.width());
    const int height = frameLength(record->stroke.cy, std::hypot(t.m21(), t.m22()), surface.height());
    const QRect reach = surface.adjusted(-width, -height, width, height);
    const QRegion region = regionFromData(record->region, p.deviceToOutput(), reach);
    fillRegion(p, frameOf(region, width, height) & surface);
    return true;
}

WellFormed invertRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    const QRegion region = regionFromData(record->region, p.deviceToOutput(), p.surfacePixels());
    if (region.isEmpty())
        return true;
    const ClipToRegion clip(p, region);
    p.beginDrawing(QTransform());
    const QRectF box(region.boundingRect());
    Rop2Painter rop(p.painter(), kR2Not, box);
    if (!rop.drawsNothing())
        rop.painter().fillRect(box, Qt::black);
    return true;
}

} // namespace emf::regions
