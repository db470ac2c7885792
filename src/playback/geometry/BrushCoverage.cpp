/*
 * Paints a swept figure with a brush whose colour varies from pixel to pixel. The colours are
 * prepared for the figure's box first; the rasterizer's sweep then drives the spans, which reach
 * the blend through blendAt and fillAt, the same pair of functions a solid colour has. Each
 * stretch of a row is cut where the prepared colours stop being contiguous in memory. The prepared
 * colours are shared by the fills of one thread, so one sweep must end before the next prepare.
 */
#include "BrushCoverage.h"

#include "BrushColours.h"
#include "ImageSpans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace emf {

namespace {

// A brush's colours laid over pixels, each weighted by its coverage, as the painter lays them.
class BrushBlend {
public:
    explicit BrushBlend(const BrushColours& colours) : colours_(colours) {}

    void blend(int y, int x, QRgb* pixels, const std::uint8_t* alpha, int count) const
    {
        forEachPiece(y, x, count, [&](const QRgb* colours, int offset, int n) {
            QRgb* out = pixels + offset;
            const std::uint8_t* a = alpha + offset;
            if (colours_.opaque()) {
                for (int i = 0; i < n; ++i)
                    out[i] = mixedPixel(colours[i], out[i], a[i]);
                // Leaves this piece only; the loop in forEachPiece goes on with the next.
                return;
            }
            for (int i = 0; i < n; ++i)
                if (a[i] != 0)
                    out[i] = over(out[i], scaledPixel(colours[i], a[i]));
        });
    }

    void fill(int y, int x, QRgb* pixels, int count, std::uint8_t alpha) const
    {
        forEachPiece(y, x, count, [&](const QRgb* colours, int offset, int n) {
            QRgb* out = pixels + offset;
            if (alpha == 255 && colours_.opaque()) {
                std::memcpy(out, colours, std::size_t(n) * sizeof(QRgb));
                return;
            }
            if (alpha != 255) {
                for (int i = 0; i < n; ++i)
                    out[i] = over(out[i], scaledPixel(colours[i], alpha));
                return;
            }
            // A pattern's pixels are mostly wholly opaque or wholly clear.
            for (int i = 0; i < n; ++i) {
                const unsigned a = qAlpha(colours[i]);
                if (a == 255)
                    out[i] = colours[i];
                else if (a != 0)
                    out[i] = over(out[i], colours[i]);
            }
        });
    }

private:
    // Source and destination are premultiplied, so the whole-pixel sum carries nothing between
    // channels: source alpha 128 leaves 127/255 of the destination, turning a channel of 200 into
    // 100 before the source's is added.
    static QRgb over(QRgb destination, QRgb source) { return source + scaledPixel(destination, 255 - qAlpha(source)); }

    // The colours of count pixels from x on, in the pieces a repeating brush hands over.
    template <typename Paint>
    void forEachPiece(int y, int x, int count, Paint paint) const
    {
        // With an 8-pixel period and a tile 256 across, 600 pixels from x = 3 come as 253, 256 and
        // 91. For a box, x must stay inside it, or reach() is not positive and the loop cannot
        // advance.
        for (int offset = 0; offset < count;) {
            const int n = std::min(count - offset, colours_.reach(x + offset));
            paint(colours_.at(y, x + offset), offset, n);
            offset += n;
        }
    }

    const BrushColours& colours_;
};

void blendAt(const BrushBlend& blend, int y, int x, QRgb* pixels, const std::uint8_t* alpha, int count)
{
    blend.blend(y, x, pixels, alpha, count);
}

void fillAt(const BrushBlend& blend, int y, int x, QRgb* pixels, int count, std::uint8_t alpha)
{
    blend.fill(y, x, pixels, count, alpha);
}

// The colours of the last brush on this thread, kept for the next figure.
BrushColours& brushColours()
{
    thread_local BrushColours instance;
    return instance;
}

} // namespace

void sweepWithBrush(const QPainter& painter, QImage& target, const QRegion* clip, CoverageRaster& coverage,
                    const QRect& box, const QBrush& brush, Qt::FillRule rule)
{
    BrushColours& colours = brushColours();
    // Must precede the sweep, with the box the rasterizer was begun with: at() and reach() do not
    // check their bounds.
    colours.prepare(painter, brush, box);
    const BrushBlend blend(colours);
    ImageSpans<BrushBlend> spans(target, blend, clip);
    coverage.sweep(rule, spans);
}

} // namespace emf
