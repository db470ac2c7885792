// Painting regions: EMR_FILLRGN, EMR_FRAMERGN, EMR_PAINTRGN and EMR_INVERTRGN. A region is
// kept in reference device pixels, so it goes to the output through the frame transform alone
// (the logical mapping was applied when it was recorded).

#include "metafile/RegionRecords.h"
#include "playback/Drawing.h"
#include "playback/RasterOps.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

#include <QRegion>

#include <algorithm>
#include <cmath>

namespace emf::regions {

namespace {

constexpr std::uint32_t kR2Not = 6;
// Frames wider than this (device pixels) are as good as filling the region.
constexpr int kMaxFrame = 1 << 16;

constexpr std::int32_t kFarAway = 1 << 28;

// A region rectangle: right and bottom edges excluded.
QRect deviceRect(const RectL& r)
{
    auto clamp = [](std::int32_t v) { return std::clamp(v, -kFarAway, kFarAway); };
    const int left = clamp(std::min(r.left, r.right));
    const int right = clamp(std::max(r.left, r.right));
    const int top = clamp(std::min(r.top, r.bottom));
    const int bottom = clamp(std::max(r.top, r.bottom));
    return QRect(left, top, right - left, bottom - top);
}

QRegion deviceRegion(const RegionData& data)
{
    QRegion region;
    for (const RectL& r : data.rects)
        region += deviceRect(r);
    return region;
}

QPainterPath outputPath(const RecordPlayer& p, const RegionData& data)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const RectL& r : data.rects)
        path.addRect(QRectF(deviceRect(r)));
    return p.deviceToOutput().map(path);
}

QPainterPath outputPath(const RecordPlayer& p, const QRegion& region)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRegion(region);
    return p.deviceToOutput().map(path);
}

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

// The inner border of a region: its pixels less than width (height) from its edge across
// (along) the device's x (y) axis.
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

bool fillRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    const BrushSwap brush(p, record->brushIndex);
    if (brush.found())
        fillOutputPath(p, outputPath(p, record->region));
    return true;
}

bool paintRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    fillOutputPath(p, outputPath(p, record->region));
    return true;
}

bool frameRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    const BrushSwap brush(p, record->brushIndex);
    if (!brush.found())
        return true;
    // The frame's width and height are logical units.
    const QTransform& t = p.logicalToDevice();
    auto deviceLength = [](double logical, double scale) {
        return int(std::clamp(std::lround(std::abs(logical * scale)), 1L, long(kMaxFrame)));
    };
    const int width = deviceLength(record->stroke.cx, std::hypot(t.m11(), t.m12()));
    const int height = deviceLength(record->stroke.cy, std::hypot(t.m21(), t.m22()));
    fillOutputPath(p, outputPath(p, frameOf(deviceRegion(record->region), width, height)));
    return true;
}

bool invertRgn(RecordPlayer& p, const Record& r)
{
    const auto record = readRegionPaintRecord(r);
    if (!record)
        return false;
    const QPainterPath path = outputPath(p, record->region);
    p.beginDrawing(QTransform());
    Rop2Painter rop(p.painter(), kR2Not, path.controlPointRect());
    if (!rop.drawsNothing())
        rop.painter().fillPath(path, Qt::black);
    return true;
}

} // namespace emf::regions
