#include "playback/ClipMask.h"

#include <algorithm>
#include <cstring>

namespace emf {

namespace {

// The spans Qt may set aside for a clip region (16 bytes each): 64 MB. Real pages stay far
// below it at the sizes a screen shows; a region past it only costs a copy of its box here.
constexpr qint64 kMaxPainterSpans = qint64(1) << 22;

} // namespace

bool ClipMask::fitsPainter(const QRegion& region)
{
    return qint64(region.boundingRect().height()) * region.rectCount() <= kMaxPainterSpans;
}

void ClipMask::begin(QImage& target, const QRegion& region)
{
    end();
    region_ = region & target.rect();
    box_ = region_.boundingRect();
    if (box_.isEmpty())
        return;
    saved_ = target.copy(box_);
    if (saved_.isNull())
        return;
    target_ = &target;
    touched_ = false;
}

void ClipMask::restore()
{
    if (!target_ || !touched_)
        return;
    touched_ = false;
    const int bytesPerPixel = target_->depth() / 8;
    auto putBack = [&](int y, int from, int to) {
        if (from >= to)
            return;
        std::memcpy(target_->scanLine(y) + std::size_t(from) * bytesPerPixel,
                    saved_.constScanLine(y - box_.top()) + std::size_t(from - box_.left()) * bytesPerPixel,
                    std::size_t(to - from) * bytesPerPixel);
    };
    const int left = box_.left();
    const int right = box_.right() + 1;
    // The region's bands from top to bottom: rows between bands are put back whole, the rows
    // of a band between and beside its rectangles.
    int y = box_.top();
    const QRect* rect = region_.begin();
    const QRect* last = region_.end();
    while (rect != last) {
        const QRect* bandEnd = rect;
        while (bandEnd != last && bandEnd->top() == rect->top())
            ++bandEnd;
        for (; y < rect->top(); ++y)
            putBack(y, left, right);
        for (; y <= rect->bottom(); ++y) {
            int x = left;
            for (const QRect* r = rect; r != bandEnd; ++r) {
                putBack(y, x, r->left());
                x = r->right() + 1;
            }
            putBack(y, x, right);
        }
        rect = bandEnd;
    }
    for (; y <= box_.bottom(); ++y)
        putBack(y, left, right);
}

void ClipMask::end()
{
    restore();
    target_ = nullptr;
    region_ = QRegion();
    saved_ = QImage();
}

} // namespace emf
