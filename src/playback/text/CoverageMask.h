#pragma once

// A run's coverage, a byte a pixel, over its box on the output, and its blending onto the
// page. Large glyphs from the coverage cache (OutlineGlyphs.h) are laid into it as ink over
// ink; a byte a pixel is a quarter of the memory a 32-bit mask walks for the same glyphs.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRgb>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace emf {

class CoverageMask {
public:
    // The mask does not grow past this many pixels.
    static constexpr qint64 kLargestArea = 4096 * 1024;

    // A cleared mask of this size; false when it would be larger than kLargestArea.
    bool prepare(QSize size);
    QSize size() const { return size_; }
    std::uint8_t* row(int y) { return bytes_.data() + std::size_t(y) * std::size_t(size_.width()); }
    const std::uint8_t* row(int y) const { return bytes_.data() + std::size_t(y) * std::size_t(size_.width()); }

private:
    std::vector<std::uint8_t> bytes_;
    QSize size_;
};

// Row y of the painter's page, written in place as the painter writes it (no detach).
inline QRgb* pageRow(QImage& page, int y)
{
    const uchar* bits = std::as_const(page).constBits() + std::size_t(y) * std::size_t(page.bytesPerLine());
    return reinterpret_cast<QRgb*>(const_cast<uchar*>(bits));
}

// The premultiplied pixel each coverage (0-255) lays on the page.
using CoveragePixels = std::array<QRgb, 256>;

// Lays coverage, its top left at `at` on the painter's device, onto the page as the painter
// would draw a premultiplied image of pixelFor[coverage] there (source over, through the
// clip), straight into the pixels: no image built, nothing handed to Qt's thread pool. False,
// drawing nothing, when the painter does not paint on a 32-bit image at full opacity with
// source-over composition.
bool blendOntoPage(QPainter& painter, QPoint at, const CoverageMask& coverage, const CoveragePixels& pixelFor);
// The same for one row's pixels, from the page's pixel at the row's first coverage on.
void blendCoverage(QRgb* pixels, const std::uint8_t* coverage, int count, const CoveragePixels& pixelFor);
// A premultiplied source laid over count pixels, source over, four at a time.
void blendOver(QRgb* pixels, int count, QRgb source);
// An opaque value stored into count pixels, four at a time (a plain loop is not vectorized at
// the optimization level the project builds with).
void storePixels(QRgb* pixels, int count, QRgb value);
// The same, the coverage the alpha of a premultiplied 32-bit mask's top left `size` pixels.
bool blendOntoPage(QPainter& painter, QPoint at, const QImage& mask, QSize size, const CoveragePixels& pixelFor);

} // namespace emf
