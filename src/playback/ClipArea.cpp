#include "playback/ClipArea.h"

#include "playback/OutputGeometry.h"

#include <QPolygon>

#include <cmath>
#include <limits>
#include <vector>

namespace emf {

namespace {

// Integer pixel coordinates far enough out for any surface, and safe to add and subtract.
constexpr double kPixelLimit = 1 << 28;

int pixel(double v)
{
    if (!(v > -kPixelLimit))
        return int(-kPixelLimit);
    if (!(v < kPixelLimit))
        return int(kPixelLimit);
    return int(std::lround(v));
}

// True when the rectangles are sorted in bands the way QRegion keeps them: each band a run of
// rectangles with the same top and bottom, left to right without overlap, bands top to bottom.
bool banded(const std::vector<QRect>& rects)
{
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const QRect& a = rects[i - 1];
        const QRect& b = rects[i];
        const bool sameBand = a.top() == b.top() && a.bottom() == b.bottom();
        if (sameBand ? b.left() <= a.right() : b.top() <= a.bottom())
            return false;
    }
    return true;
}

// The union of many rectangles in a balanced tree of unions: n log n, not n squared.
QRegion uniteAll(const std::vector<QRect>& rects)
{
    std::vector<QRegion> level;
    level.reserve(rects.size());
    for (const QRect& r : rects)
        level.emplace_back(r);
    while (level.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(level.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < level.size(); i += 2)
            next.push_back(level[i].united(level[i + 1]));
        if (level.size() % 2)
            next.push_back(level.back());
        level.swap(next);
    }
    return level.empty() ? QRegion() : level.front();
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

void ClipArea::translate(const QPoint& offset)
{
    if (region_)
        region_->translate(offset);
}

QRegion regionFromPath(const QPainterPath& output, const QRectF& surface)
{
    if (output.isEmpty())
        return QRegion();
    // The region is built scanline by scanline: a shape reaching far off the surface is cut
    // to a box around it first (an offset may still bring the part near the surface in).
    QPolygonF polygon = output.toFillPolygon();
    const QRectF reach = surface.adjusted(-surface.width() - 1024, -surface.height() - 1024,
                                          surface.width() + 1024, surface.height() + 1024);
    if (!reach.contains(polygon.boundingRect()))
        polygon = cutForFill(polygon, reach);
    QPolygon pixels;
    pixels.reserve(polygon.size());
    for (const QPointF& p : polygon)
        pixels.append(QPoint(pixel(p.x()), pixel(p.y())));
    return QRegion(pixels, output.fillRule());
}

QRegion regionFromRect(const QPointF& corner1, const QPointF& corner2)
{
    const int left = pixel(std::min(corner1.x(), corner2.x()));
    const int right = pixel(std::max(corner1.x(), corner2.x()));
    const int top = pixel(std::min(corner1.y(), corner2.y()));
    const int bottom = pixel(std::max(corner1.y(), corner2.y()));
    if (right <= left || bottom <= top)
        return QRegion();
    return QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

QRegion regionFromData(const RegionData& region, const QTransform& deviceToOutput)
{
    std::vector<QRect> rects;
    rects.reserve(region.rects.size());
    for (const RectL& r : region.rects) {
        const QPointF a = deviceToOutput.map(QPointF(r.left, r.top));
        const QPointF b = deviceToOutput.map(QPointF(r.right, r.bottom));
        const int left = pixel(std::min(a.x(), b.x()));
        const int right = pixel(std::max(a.x(), b.x()));
        const int top = pixel(std::min(a.y(), b.y()));
        const int bottom = pixel(std::max(a.y(), b.y()));
        if (right > left && bottom > top)
            rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    if (rects.empty())
        return QRegion();
    if (rects.size() == 1)
        return QRegion(rects.front());
    if (banded(rects)) {
        QRegion result;
        result.setRects(rects.data(), int(rects.size()));
        return result;
    }
    return uniteAll(rects);
}

} // namespace emf
