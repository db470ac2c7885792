#include "playback/state/ClipArea.h"

#include "playback/geometry/OutputGeometry.h"
#include "playback/geometry/RegionBands.h"
#include "playback/geometry/ScanConversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace emf {

namespace {

// A coordinate rounded to the nearest pixel boundary within lo..hi (not a number goes to lo).
int pixelBoundary(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (!(v < hi))
        return hi;
    return int(std::lround(v));
}

// The pixels between two corners, each rounded to the nearest pixel boundary within box.
QRect roundedRect(const QPointF& a, const QPointF& b, const QRect& box)
{
    const int left = pixelBoundary(std::min(a.x(), b.x()), box.left(), box.right() + 1);
    const int right = pixelBoundary(std::max(a.x(), b.x()), box.left(), box.right() + 1);
    const int top = pixelBoundary(std::min(a.y(), b.y()), box.top(), box.bottom() + 1);
    const int bottom = pixelBoundary(std::max(a.y(), b.y()), box.top(), box.bottom() + 1);
    if (right <= left || bottom <= top)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

void ClipArea::combine(const QRegion& other, RegionMode mode, const QRect& surface)
{
    const QRegion current = region_ ? *region_ : QRegion(surface);
    switch (mode) {
    case RegionMode::Copy: region_ = other; break;
    case RegionMode::And: region_ = region_ ? region_->intersected(other) : other; break;
    case RegionMode::Or:
        if (region_)
            region_ = region_->united(other);
        break;
    case RegionMode::Diff: region_ = current.subtracted(other); break;
    case RegionMode::Xor: region_ = current.xored(other); break;
    }
}

void ClipArea::intersect(const ClipArea& other)
{
    if (other.isEverything())
        return;
    region_ = region_ ? region_->intersected(other.region()) : other.region();
}

void ClipArea::translate(const QPoint& offset, const QRect& reach)
{
    if (!region_ || offset.isNull())
        return;
    // The region lies within reach and the offset is bounded, so the sum fits; what leaves
    // reach is cut right after.
    region_->translate(offset);
    *region_ &= reach;
}

QRect clipReach(const QRectF& surface)
{
    return surface.adjusted(-surface.width() - 1024, -surface.height() - 1024, surface.width() + 1024,
                            surface.height() + 1024)
        .toAlignedRect();
}

QRegion regionFromPath(const QPainterPath& output, const QRect& box)
{
    if (output.isEmpty())
        return QRegion();
    // GDI's path points are whole device pixels. A figure reaching far off the box is cut to
    // it first (each figure on its own, which keeps the winding of every point inside).
    const QRectF bounds(box);
    std::vector<QPolygon> polygons;
    for (QPolygonF& polygon : output.toSubpathPolygons()) {
        if (!bounds.contains(polygon.boundingRect()))
            polygon = cutForFill(polygon, bounds);
        QPolygon pixels;
        pixels.reserve(polygon.size());
        for (const QPointF& p : polygon)
            pixels.append(QPoint(int(std::lround(p.x())), int(std::lround(p.y()))));
        polygons.push_back(std::move(pixels));
    }
    return regionFromPolygons(polygons, output.fillRule(), box);
}

QRegion regionFromRect(const QPointF& corner1, const QPointF& corner2, const QRect& box)
{
    const QRect pixels = roundedRect(corner1, corner2, box);
    return pixels.isEmpty() ? QRegion() : QRegion(pixels);
}

QRegion regionFromData(const RegionData& region, const QTransform& deviceToOutput, const QRect& box)
{
    std::vector<QRect> rects;
    rects.reserve(region.rects.size());
    for (const RectL& r : region.rects) {
        const QRect pixels = roundedRect(deviceToOutput.map(QPointF(r.left, r.top)),
                                         deviceToOutput.map(QPointF(r.right, r.bottom)), box);
        if (!pixels.isEmpty())
            rects.push_back(pixels);
    }
    return regionFromRects(rects, box);
}

} // namespace emf
