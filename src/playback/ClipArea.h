#pragma once

#include "metafile/RegionRecords.h"

#include <QPainterPath>
#include <QRectF>

#include <optional>

namespace emf {

// A clipping area in output coordinates: everything, or a shape. GDI keeps clip regions in
// device pixels; we keep them as paths so that they stay exact when the page is scaled.
class ClipArea {
public:
    static ClipArea everything() { return ClipArea(); }
    static ClipArea shape(QPainterPath path) { return ClipArea(std::move(path)); }
    static ClipArea rect(const QRectF& rect);

    bool isEverything() const { return !path_.has_value(); }
    const QPainterPath& path() const { return *path_; }

    // Combines with a shape the way ExtSelectClipRgn's modes do; surface bounds the
    // complement that RGN_DIFF and RGN_XOR need when this area is everything.
    void combine(const QPainterPath& other, RegionMode mode, const QRectF& surface);
    void intersect(const ClipArea& other);
    void translate(const QPointF& offset);

private:
    ClipArea() = default;
    explicit ClipArea(QPainterPath path) : path_(std::move(path)) {}

    std::optional<QPainterPath> path_;
};

} // namespace emf
