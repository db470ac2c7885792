#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

namespace emf {

// A premultiplied ARGB32 surface that coverage masks are drawn on, kept with its painter open:
// opening a painter costs more than drawing the few hundred pixels of a line of text or a
// glyph. Each user keeps its own, one per thread.
class MaskSurface {
public:
    // The surface does not grow past this many pixels for sizes that would fit in it.
    static constexpr qint64 kLargestArea = 4096 * 1024;

    MaskSurface() = default;
    MaskSurface(const MaskSurface&) = delete;
    MaskSurface& operator=(const MaskSurface&) = delete;
    ~MaskSurface();

    // A painter (antialiased, black pen) on a cleared area of at least this size at the
    // surface's top left corner; nothing when no such surface can be had.
    QPainter* prepare(QSize size);
    QImage& image() { return image_; }

private:
    QImage image_;
    QPainter painter_;
};

} // namespace emf
