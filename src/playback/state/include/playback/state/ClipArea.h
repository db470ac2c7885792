#pragma once

#include "metafile/RegionRecords.h"

#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <optional>

namespace emf {

// A clipping area in output pixels: everything, or a set of whole pixels. GDI keeps clip
// regions as pixel sets of the device it plays on, so a region here is exact: combining,
// subtracting and offsetting never blur or drift, and the painter clips rectangle lists fast.
class ClipArea {
public:
    static ClipArea everything() { return ClipArea(); }
    static ClipArea pixels(QRegion region) { return ClipArea(std::move(region)); }

    bool isEverything() const { return !region_.has_value(); }
    const QRegion& region() const { return *region_; }

    // Combines with a region the way ExtSelectClipRgn's modes do; surface bounds the
    // complement that RGN_DIFF and RGN_XOR need when this area is everything.
    void combine(const QRegion& other, RegionMode mode, const QRect& surface);
    void intersect(const ClipArea& other);
    // Moves the area; what the offset takes out of reach (see clipReach) is cut off.
    void translate(const QPoint& offset, const QRect& reach);

    friend bool operator==(const ClipArea&, const ClipArea&) = default;

private:
    ClipArea() = default;
    explicit ClipArea(QRegion region) : region_(std::move(region)) {}

    std::optional<QRegion> region_;
};

// Clip regions keep what lies in this box around the surface (output pixels): far enough out
// that an offset may still bring a part of them in view, near enough that their cost is bounded
// by the output's size however far off a file puts them.
QRect clipReach(const QRectF& surface);

// The pixels inside a shape in output coordinates, under its fill rule, as GDI makes a region
// of a path: its points rounded to whole pixels, the pixels whose centres lie inside. Only the
// part within box is kept.
QRegion regionFromPath(const QPainterPath& output, const QRect& box);

// The pixels of a rectangle given by two corners in output coordinates: each corner is rounded
// to the nearest pixel boundary, the right and bottom edges lie outside. Cut to box.
QRegion regionFromRect(const QPointF& corner1, const QPointF& corner2, const QRect& box);

// A region as the format stores it (rectangles in reference device pixels) in output pixels,
// through a transform that keeps the axes (the frame transform), cut to box.
QRegion regionFromData(const RegionData& region, const QTransform& deviceToOutput, const QRect& box);

} // namespace emf
