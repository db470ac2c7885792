#pragma once

// Writing the rasterizer's rows (CoverageRaster.h) into the pixels of a 32-bit image, through
// a clip region, each pixel mixed with what a blend lays there by its coverage.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace emf {

// x * a / 255 for the four channels of a pixel at once, rounded.
Q_ALWAYS_INLINE QRgb scaledPixel(QRgb x, unsigned a)
{
    std::uint32_t redBlue = (x & 0xFF00FF) * a + 0x800080;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((x >> 8) & 0xFF00FF) * a + 0x800080;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF)) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// (x * a + y * (255 - a)) / 255 for the four channels of two pixels at once, rounded.
Q_ALWAYS_INLINE QRgb mixedPixel(QRgb x, QRgb y, unsigned a)
{
    const unsigned b = 255 - a;
    std::uint32_t redBlue = (x & 0xFF00FF) * a + (y & 0xFF00FF) * b + 0x800080;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((x >> 8) & 0xFF00FF) * a + ((y >> 8) & 0xFF00FF) * b + 0x800080;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF)) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// The rectangles of a clip region that cross each row, rows taken top down: a region's
// rectangles lie in bands of rows, each band's from left to right.
class ClipRows {
public:
    ClipRows() = default;
    explicit ClipRows(const QRegion& region) : next_(region.begin()), end_(region.end()) {}

    std::span<const QRect> at(int y)
    {
        while (next_ != end_ && next_->bottom() < y)
            ++next_;
        const QRect* bandEnd = next_;
        while (bandEnd != end_ && bandEnd->top() == next_->top())
            ++bandEnd;
        if (next_ == end_ || next_->top() > y)
            return {};
        return {next_, std::size_t(bandEnd - next_)};
    }

private:
    const QRect* next_ = nullptr;
    const QRect* end_ = nullptr;
};

// Writes the rasterizer's rows into an image through a blend, inside the clip's rectangles
// when the clip is more than one. The blend lays its colours over pixels by coverage with
//   blendAt(blend, y, x, QRgb* pixels, const std::uint8_t* alpha, count)
//   fillAt(blend, y, x, QRgb* pixels, count, alpha)
// for the pixels from (x, y) on.
template <typename Blend>
class ImageSpans {
public:
    ImageSpans(QImage& image, const Blend& blend, const QRegion* clip)
        : bits_(const_cast<uchar*>(std::as_const(image).constBits())),
          bytesPerLine_(std::size_t(image.bytesPerLine())), blend_(blend)
    {
        if (clip)
            clip_ = ClipRows(*clip);
        clipped_ = clip != nullptr;
    }

    Q_ALWAYS_INLINE void span(int y, int x, std::span<const std::uint8_t> alpha)
    {
        forEachPiece(y, x, int(alpha.size()), [&](QRgb* pixels, int from, int count) {
            blendAt(blend_, y, from, pixels, alpha.data() + (from - x), count);
        });
    }

    Q_ALWAYS_INLINE void run(int y, int x, int count, std::uint8_t alpha)
    {
        forEachPiece(y, x, count, [&](QRgb* pixels, int from, int n) { fillAt(blend_, y, from, pixels, n, alpha); });
    }

private:
    QRgb* line(int y) const { return reinterpret_cast<QRgb*>(bits_ + std::size_t(y) * bytesPerLine_); }

    template <typename Paint>
    Q_ALWAYS_INLINE void forEachPiece(int y, int x, int count, Paint paint)
    {
        if (!clipped_) {
            paint(line(y) + x, x, count);
            return;
        }
        for (const QRect& r : clip_.at(y)) {
            const int from = std::max(x, r.left()), to = std::min(x + count, r.right() + 1);
            if (from < to)
                paint(line(y) + from, from, to - from);
        }
    }

    uchar* bits_;
    std::size_t bytesPerLine_;
    const Blend& blend_;
    ClipRows clip_;
    bool clipped_ = false;
};

} // namespace emf
