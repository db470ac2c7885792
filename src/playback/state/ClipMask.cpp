#include "playback/state/ClipMask.h"

#include <algorithm>
#include <cstring>

namespace emf {

namespace {

// The spans Qt may set aside for a clip region (16 bytes each): 64 MB. Real pages stay far
// below it at the sizes a screen shows; a region past it only costs a copy of its box here.
constexpr qint64 kMaxPainterSpans = qint64(1) << 22;

} // namespace

bool ClipMask::fitsPainter(const QRegion& region, const QRect& surface)
{
    return qint64((region.boundingRect() & surface).height()) * region.rectCount() <= kMaxPainterSpans;
}

void ClipMask::begin(QImage& target, const QRegion& region)
{
    end();
    region_ = region;
    box_ = region.boundingRect() & target.rect();
    if (box_.isEmpty())
        return;
    // The copy's memory is kept from mask to mask: a page that switches such a clip on and off
    // would otherwise take fresh pages for every copy.
    if (saved_.size() != box_.size() || saved_.format() != target.format())
        saved_ = QImage(box_.size(), target.format());
    if (saved_.isNull())
        return;
    const std::size_t rowBytes = std::size_t(box_.width()) * sizeof(QRgb);
    for (int y = 0; y < box_.height(); ++y)
        std::memcpy(saved_.scanLine(y), target.constScanLine(box_.top() + y) + std::size_t(box_.left()) * sizeof(QRgb),
                    rowBytes);
    target_ = &target;
    touched_ = false;
}

void ClipMask::restore()
{
    if (!target_ || !touched_)
        return;
    touched_ = false;
    // Rows read straight from the images' memory (a gap is often a pixel or two wide: one call
    // to scanLine per gap would cost more than the copy).
    uchar* const targetBits = target_->bits();
    const qsizetype targetStride = target_->bytesPerLine();
    const uchar* const savedBits = saved_.constBits();
    const qsizetype savedStride = saved_.bytesPerLine();
    auto putBack = [&](int y, int from, int to) {
        auto* out = reinterpret_cast<QRgb*>(targetBits + y * targetStride) + from;
        const auto* in = reinterpret_cast<const QRgb*>(savedBits + (y - box_.top()) * savedStride) + (from - box_.left());
        const int count = to - from;
        if (count <= 8) {
            for (int i = 0; i < count; ++i)
                out[i] = in[i];
        } else {
            std::memcpy(out, in, std::size_t(count) * sizeof(QRgb));
        }
    };
    const int left = box_.left();
    const int right = box_.right() + 1;
    // The region's bands from top to bottom (cut to the box): rows between bands are put back
    // whole, the rows of a band between and beside its rectangles.
    int y = box_.top();
    const QRect* rect = region_.begin();
    const QRect* last = region_.end();
    while (rect != last && y <= box_.bottom()) {
        const QRect* bandEnd = rect;
        while (bandEnd != last && bandEnd->top() == rect->top())
            ++bandEnd;
        for (; y < rect->top() && y <= box_.bottom(); ++y)
            putBack(y, left, right);
        for (; y <= rect->bottom() && y <= box_.bottom(); ++y) {
            int x = left;
            for (const QRect* r = rect; r != bandEnd; ++r) {
                putBack(y, x, std::clamp(r->left(), x, right));
                x = std::clamp(r->right() + 1, x, right);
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
}

} // namespace emf
