#include "CoverageFill.h"

#include "BrushColours.h"
#include "BrushCoverage.h"
#include "CoverageRaster.h"
#include "CurveLines.h"
#include "ImageSpans.h"
#include "playback/geometry/FigureCoverage.h"
#include "playback/geometry/OutputGeometry.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace emf {

namespace {

// Qt's rasterizer walks every edge of a figure in every band of 32 rows, and searches a row's
// cells (up to its width) for each edge crossing the row. A figure whose edges times its bands,
// and whose row crossings times the cells searched for each, stay below these (about 10 ms of
// the rasterizer's time each), or that spans only a few bands, goes to Qt as it is.
constexpr double kMaxEdgeBands = 1 << 17;
constexpr double kMaxCellSearches = 1 << 22;
constexpr double kBandRows = 32;
constexpr double kMinBands = 4;
// Coordinates beyond this many pixels are left to Qt (figures are cut to the surface first).
constexpr double kLimit = 1 << 24;

bool withinLimits(const QRectF& bounds)
{
    return std::abs(bounds.top()) < kLimit && std::abs(bounds.bottom()) < kLimit && std::abs(bounds.left()) < kLimit
        && std::abs(bounds.right()) < kLimit;
}

double bandsOf(const QRectF& bounds)
{
    return bounds.height() / kBandRows + 1;
}

// The cells Qt's rasterizer searches for a figure whose edges cross rows this many times in
// all: the crossings of a row each search its cells, as many as the crossings or the width.
bool manyCrossings(double crossings, const QRectF& bounds)
{
    const double perRow = crossings / std::max(bounds.height(), 1.0);
    return crossings * std::min(perRow, bounds.width() + 1) / 2 >= kMaxCellSearches;
}

} // namespace

bool heavyFigure(double edges, const QRectF& bounds)
{
    return withinLimits(bounds) && bandsOf(bounds) >= kMinBands && edges * bandsOf(bounds) >= kMaxEdgeBands;
}

bool heavyFigure(const QPainterPath& figure)
{
    const QRectF bounds = figure.controlPointRect();
    const int count = figure.elementCount();
    if (!withinLimits(bounds) || bandsOf(bounds) < kMinBands)
        return false;
    if (heavyFigure(count, bounds))
        return true;
    // The rows the edges cross (a curve's control polygon stands for it).
    double crossings = 0;
    QPointF start, last;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        if (e.isMoveTo()) {
            crossings += std::abs(start.y() - last.y());
            start = e;
        } else {
            crossings += std::abs(e.y - last.y());
        }
        last = e;
    }
    crossings += std::abs(start.y() - last.y());
    return manyCrossings(crossings, bounds);
}

bool heavyFigure(std::span<const QPointF> polygon)
{
    if (polygon.empty())
        return false;
    double top = polygon[0].y(), bottom = top, left = polygon[0].x(), right = left;
    double crossings = std::abs(polygon.front().y() - polygon.back().y());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPointF& p = polygon[i];
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        if (i > 0)
            crossings += std::abs(p.y() - polygon[i - 1].y());
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    if (!withinLimits(bounds) || bandsOf(bounds) < kMinBands)
        return false;
    return heavyFigure(double(polygon.size()), bounds) || manyCrossings(crossings, bounds);
}

namespace {

// The pixels of the figure's bounds that can show: on the device and inside the clip.
QRect visiblePart(const QPainter& painter, const QRectF& bounds)
{
    QRect box = bounds.toAlignedRect();
    if (const QPaintDevice* device = painter.device())
        box &= QRect(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        box &= painter.clipBoundingRect().toAlignedRect();
    return box;
}

bool painterTakesCoverage(const QPainter& painter)
{
    return painter.testRenderHint(QPainter::Antialiasing) && painter.transform().isIdentity();
}

// The image a painter paints on, when coverage can be written straight into its pixels as the
// painter would blend it: a 32-bit image of opaque or premultiplied pixels, a brush laid over
// it at full opacity (opaque, where the composition replaces the pixels), the painter's clip a
// region.
QImage* pageImage(QPainter& painter, bool opaqueBrush)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painterTakesCoverage(painter) || painter.opacity() != 1.0)
        return nullptr;
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && !(mode == QPainter::CompositionMode_Source && opaqueBrush))
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return image;
}

// The page image, for a solid colour.
QImage* directTarget(QPainter& painter, const QBrush& brush)
{
    if (brush.style() != Qt::SolidPattern)
        return nullptr;
    return pageImage(painter, brush.color().alpha() == 255);
}

// The page image, for any other brush whose colours BrushColours can lay.
QImage* brushTarget(QPainter& painter, const QBrush& brush)
{
    if (brush.style() == Qt::SolidPattern || !BrushColours::takes(painter, brush))
        return nullptr;
    return pageImage(painter, brush.isOpaque());
}

// Sets count pixels to one colour, four at a store (a loop storing a pixel at a time took
// three times as long as Qt's own fill over a page).
void fillPixels(QRgb* pixels, int count, QRgb color)
{
    using FourPixels = std::uint32_t __attribute__((vector_size(16)));
    const FourPixels four = {color, color, color, color};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        std::memcpy(pixels + i, &four, sizeof four);
    for (; i < count; ++i)
        pixels[i] = color;
}

// A premultiplied colour laid over pixels, each weighted by its coverage. An opaque colour
// (every GDI brush) mixes with the pixel in one step, without a branch.
class SolidBlend {
public:
    explicit SolidBlend(QRgb premultiplied) : color_(premultiplied), opaque_(qAlpha(premultiplied) == 255) {}

    Q_ALWAYS_INLINE void blend(QRgb* pixels, const std::uint8_t* alpha, int count) const
    {
        if (opaque_) {
            blendOpaque(pixels, alpha, count);
            return;
        }
        int i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i color = _mm_unpacklo_epi8(_mm_set1_epi32(int(color_)), zero);
        for (; i + 4 <= count; i += 4) {
            std::uint32_t alphas;
            std::memcpy(&alphas, alpha + i, sizeof alphas);
            if (alphas == 0)
                continue;
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(alphas)), zero);
            const __m128i pairs = _mm_unpacklo_epi16(a, a);
            auto* at = reinterpret_cast<__m128i*>(pixels + i);
            const __m128i destination = _mm_loadu_si128(at);
            const __m128i low = overTwo(_mm_unpacklo_epi8(destination, zero),
                                        scaledTwo(color, _mm_unpacklo_epi32(pairs, pairs)));
            const __m128i high = overTwo(_mm_unpackhi_epi8(destination, zero),
                                         scaledTwo(color, _mm_unpackhi_epi32(pairs, pairs)));
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
#endif
        for (; i < count; ++i)
            if (alpha[i] != 0)
                pixels[i] = over(pixels[i], scaledPixel(color_, alpha[i]));
    }

    void fill(QRgb* pixels, int count, std::uint8_t alpha) const
    {
        if (alpha == 255 && opaque_) {
            fillPixels(pixels, count, color_);
            return;
        }
        const QRgb source = scaledPixel(color_, alpha);
        int i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i sources = _mm_unpacklo_epi8(_mm_set1_epi32(int(source)), zero);
        for (; i + 4 <= count; i += 4) {
            auto* at = reinterpret_cast<__m128i*>(pixels + i);
            const __m128i destination = _mm_loadu_si128(at);
            const __m128i low = overTwo(_mm_unpacklo_epi8(destination, zero), sources);
            const __m128i high = overTwo(_mm_unpackhi_epi8(destination, zero), sources);
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
#endif
        for (; i < count; ++i)
            pixels[i] = over(pixels[i], source);
    }

private:
    static QRgb over(QRgb destination, QRgb source) { return source + scaledPixel(destination, 255 - qAlpha(source)); }

#ifdef __SSE2__
    // scaledPixel() and over() for two pixels, a channel to a 16-bit lane (blue, green, red,
    // alpha): the products and their rounding fit, and a premultiplied source and what it
    // leaves of the pixel under it add up to 255 at most, as the packed sums do.
    static Q_ALWAYS_INLINE __m128i divided255(__m128i v)
    {
        return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(0x80)), _mm_set1_epi16(257));
    }
    static Q_ALWAYS_INLINE __m128i scaledTwo(__m128i channels, __m128i a)
    {
        return divided255(_mm_mullo_epi16(channels, a));
    }
    static Q_ALWAYS_INLINE __m128i overTwo(__m128i destination, __m128i source)
    {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(source, scaledTwo(destination, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
    }
#endif

    // mixedPixel() four pixels at a time, a channel to a 16-bit lane (the sums fit: 255 * 255
    // plus the rounding), and none where all four are outside (alpha 0) or all inside (255),
    // the pixels of most spans. The rounded division by 255, (t + (t >> 8)) >> 8 of the sum t
    // with its rounding, is (t * 257) >> 16 for every t up to 255 * 255 + 128: one multiply.
    Q_ALWAYS_INLINE void blendOpaque(QRgb* pixels, const std::uint8_t* alpha, int count) const
    {
        int i = 0;
#ifdef __SSE2__
        const __m128i four = _mm_set1_epi32(int(color_));
        const __m128i zero = _mm_setzero_si128();
        const __m128i color = _mm_unpacklo_epi8(four, zero);
        const __m128i full = _mm_set1_epi16(255), rounding = _mm_set1_epi16(0x80), by257 = _mm_set1_epi16(257);
        auto mix = [&](__m128i destination, __m128i a) {
            __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(color, a),
                                                      _mm_mullo_epi16(destination, _mm_sub_epi16(full, a))),
                                        rounding);
            return _mm_mulhi_epu16(sum, by257);
        };
        for (; i + 4 <= count; i += 4) {
            std::uint32_t alphas;
            std::memcpy(&alphas, alpha + i, sizeof alphas);
            if (alphas == 0)
                continue;
            auto* at = reinterpret_cast<__m128i*>(pixels + i);
            if (alphas == 0xFFFFFFFF) {
                _mm_storeu_si128(at, four);
                continue;
            }
            // Each pixel's alpha in the four lanes of its channels, two pixels to a register.
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(alphas)), zero);
            const __m128i pairs = _mm_unpacklo_epi16(a, a);
            const __m128i destination = _mm_loadu_si128(at);
            const __m128i low = mix(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi32(pairs, pairs));
            const __m128i high = mix(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi32(pairs, pairs));
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
        // Two at a time in the tail (spans at a figure's edges are mostly a few pixels long).
        for (; i + 2 <= count; i += 2) {
            std::uint16_t alphas;
            std::memcpy(&alphas, alpha + i, sizeof alphas);
            if (alphas == 0)
                continue;
            auto* at = reinterpret_cast<__m128i*>(pixels + i);
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(alphas)), zero);
            const __m128i pairs = _mm_unpacklo_epi16(a, a);
            const __m128i low = mix(_mm_unpacklo_epi8(_mm_loadl_epi64(at), zero), _mm_unpacklo_epi32(pairs, pairs));
            _mm_storel_epi64(at, _mm_packus_epi16(low, zero));
        }
#endif
        for (; i < count; ++i)
            pixels[i] = mixedPixel(color_, pixels[i], alpha[i]);
    }

    QRgb color_;
    bool opaque_;
};

// A solid colour is the same at every pixel.
void blendAt(const SolidBlend& blend, int, int, QRgb* pixels, const std::uint8_t* alpha, int count)
{
    blend.blend(pixels, alpha, count);
}
void fillAt(const SolidBlend& blend, int, int, QRgb* pixels, int count, std::uint8_t alpha)
{
    blend.fill(pixels, count, alpha);
}

// Scales the pixels of a premultiplied image, a brush painted over the figure's box, by the
// rasterizer's rows; the image is then drawn through the painter, which keeps the clip.
class BrushSpans {
public:
    BrushSpans(QImage& image, const QPoint& origin) : image_(image), origin_(origin) {}

    void span(int y, int x, std::span<const std::uint8_t> alpha)
    {
        QRgb* pixels = line(y) + (x - origin_.x());
        for (std::size_t i = 0; i < alpha.size(); ++i)
            pixels[i] = scaledPixel(pixels[i], alpha[i]);
        covered(y, x, int(alpha.size()));
    }

    void run(int y, int x, int count, std::uint8_t alpha)
    {
        QRgb* pixels = line(y) + (x - origin_.x());
        if (alpha != 255)
            for (int i = 0; i < count; ++i)
                pixels[i] = scaledPixel(pixels[i], alpha);
        covered(y, x, count);
    }

    // Clears what no span reached: the rasterizer hands over only the pixels it covers.
    void clearUncovered()
    {
        for (int y = 0; y < image_.height(); ++y) {
            QRgb* pixels = reinterpret_cast<QRgb*>(image_.scanLine(y));
            const int from = y < int(rowEnds_.size()) ? rowEnds_[y].first : image_.width();
            const int to = y < int(rowEnds_.size()) ? rowEnds_[y].second : image_.width();
            std::fill(pixels, pixels + std::min(from, image_.width()), 0u);
            std::fill(pixels + std::max(to, 0), pixels + image_.width(), 0u);
        }
    }

private:
    QRgb* line(int y) { return reinterpret_cast<QRgb*>(image_.scanLine(y - origin_.y())); }

    void covered(int y, int x, int count)
    {
        const int row = y - origin_.y();
        if (rowEnds_.size() <= std::size_t(row))
            rowEnds_.resize(std::size_t(row) + 1, {image_.width(), image_.width()});
        auto& ends = rowEnds_[std::size_t(row)];
        if (ends.first == image_.width())
            ends = {x - origin_.x(), x - origin_.x() + count};
        else
            ends.second = x - origin_.x() + count;
    }

    QImage& image_;
    QPoint origin_;
    std::vector<std::pair<int, int>> rowEnds_;
};

// One rasterizer per thread, its buffers kept from figure to figure.
CoverageRaster& raster()
{
    thread_local CoverageRaster instance;
    return instance;
}

// The rectangle four corners make, when its sides run along the axes.
std::optional<QRectF> axisRectangle(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    const bool acrossFirst = a.y() == b.y() && b.x() == c.x() && c.y() == d.y() && d.x() == a.x();
    const bool downFirst = a.x() == b.x() && b.y() == c.y() && c.x() == d.x() && d.y() == a.y();
    if (!acrossFirst && !downFirst)
        return std::nullopt;
    return QRectF(a, c).normalized();
}

std::optional<QRectF> axisRectangle(std::span<const QPointF> polygon)
{
    if (polygon.size() == 5 && polygon[4] == polygon[0])
        polygon = polygon.first(4);
    if (polygon.size() != 4)
        return std::nullopt;
    return axisRectangle(polygon[0], polygon[1], polygon[2], polygon[3]);
}

std::optional<QRectF> axisRectangle(const QPainterPath& figure)
{
    const int count = figure.elementCount();
    if (count != 4 && count != 5)
        return std::nullopt;
    QPointF corners[5];
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        if (e.type != (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement))
            return std::nullopt;
        corners[i] = e;
    }
    return axisRectangle(std::span<const QPointF>(corners, std::size_t(count)));
}

bool onWholePixels(const QRectF& r)
{
    return r.left() == std::floor(r.left()) && r.top() == std::floor(r.top()) && r.right() == std::floor(r.right())
        && r.bottom() == std::floor(r.bottom());
}

void addFigure(CoverageRaster& coverage, const QPainterPath& figure)
{
    if (const std::optional<QRectF> rectangle = axisRectangle(figure)) {
        coverage.setRectangle(*rectangle);
        return;
    }
    const int count = figure.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: coverage.moveTo(e); break;
        case QPainterPath::LineToElement: coverage.lineTo(e); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                coverage.cubicTo(e, figure.elementAt(i + 1), figure.elementAt(i + 2));
                i += 2;
            }
            break;
        default: break;
        }
    }
}

// A figure whose curves go to the rasterizer as the lines Qt's raster engine lays for them.
struct WithQtCurves {
    const QPainterPath& figure;
};

std::optional<QRectF> axisRectangle(const WithQtCurves& f)
{
    return axisRectangle(f.figure);
}

void addFigure(CoverageRaster& coverage, const WithQtCurves& f)
{
    forEachLine(f.figure, [&](const QPointF& p) { coverage.moveTo(p); }, [&](const QPointF& p) { coverage.lineTo(p); });
}

void addFigure(CoverageRaster& coverage, std::span<const QPointF> polygon)
{
    if (const std::optional<QRectF> rectangle = axisRectangle(polygon)) {
        coverage.setRectangle(*rectangle);
        return;
    }
    coverage.moveTo(polygon[0]);
    for (const QPointF& p : polygon.subspan(1))
        coverage.lineTo(p);
}

// The painter's clip region where it is more than the box's one rectangle (the box lies
// inside that one already).
std::optional<QRegion> clipBeyondBox(const QPainter& painter)
{
    if (!painter.hasClipping())
        return std::nullopt;
    QRegion clip = painter.clipRegion();
    if (clip.rectCount() <= 1)
        return std::nullopt;
    return clip;
}

// Fills what has been added to the rasterizer (its box: box) with the brush, straight into
// the painter's image where it can, else through an image of the brush drawn by the painter.
void paintCoverage(QPainter& painter, CoverageRaster& coverage, const QRect& box, const QBrush& brush,
                   Qt::FillRule rule)
{
    if (QImage* target = directTarget(painter, brush)) {
        const std::optional<QRegion> clip = clipBeyondBox(painter);
        const SolidBlend blend(qPremultiply(brush.color().rgba()));
        ImageSpans<SolidBlend> spans(*target, blend, clip ? &*clip : nullptr);
        coverage.sweep(rule, spans);
        return;
    }
    if (QImage* target = brushTarget(painter, brush)) {
        const std::optional<QRegion> clip = clipBeyondBox(painter);
        sweepWithBrush(painter, *target, clip ? &*clip : nullptr, coverage, box, brush, rule);
        return;
    }
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter brushPainter(&image);
        brushPainter.setCompositionMode(QPainter::CompositionMode_Source);
        brushPainter.setBrushOrigin(painter.brushOrigin() - QPointF(box.topLeft()));
        brushPainter.fillRect(image.rect(), brush);
    }
    BrushSpans spans(image, box.topLeft());
    coverage.sweep(rule, spans);
    spans.clearUncovered();
    painter.drawImage(box.topLeft(), image);
}

template <typename Figure>
bool fillThroughRaster(QPainter& painter, const Figure& figure, const QRectF& bounds, Qt::FillRule rule,
                       const QBrush& brush)
{
    const QRect box = visiblePart(painter, bounds);
    if (box.isEmpty())
        return true;
    // A rectangle on whole pixels covers them wholly: Qt fills such a box with its widest
    // stores, faster than a run at a time (a page's background is one).
    if (const std::optional<QRectF> rectangle = axisRectangle(figure);
        rectangle && directTarget(painter, brush) && onWholePixels(*rectangle)) {
        painter.fillRect(rectangle->toRect(), brush);
        return true;
    }
    CoverageRaster& coverage = raster();
    coverage.begin(box);
    addFigure(coverage, figure);
    paintCoverage(painter, coverage, box, brush, rule);
    return true;
}

} // namespace

bool fillWithCoverage(QPainter& painter, const QPainterPath& figure, const QBrush& brush)
{
    if (!painterTakesCoverage(painter) || !heavyFigure(figure))
        return false;
    return fillThroughRaster(painter, figure, figure.controlPointRect(), figure.fillRule(), brush);
}

bool fillWithCoverage(QPainter& painter, std::span<const QPointF> polygon, Qt::FillRule rule, const QBrush& brush)
{
    if (!painterTakesCoverage(painter) || !heavyFigure(polygon))
        return false;
    return fillThroughRaster(painter, polygon, boundsOf(polygon), rule, brush);
}

bool fillSolid(QPainter& painter, const QPainterPath& figure, const QBrush& brush)
{
    return brush.style() == Qt::SolidPattern && fillBrushed(painter, figure, brush);
}

bool fillSolid(QPainter& painter, std::span<const QPointF> polygon, Qt::FillRule rule, const QBrush& brush)
{
    return brush.style() == Qt::SolidPattern && fillBrushed(painter, polygon, rule, brush);
}

bool fillSolidWithQtCurves(QPainter& painter, const QPainterPath& figure, const QBrush& brush)
{
    const QRectF bounds = figure.controlPointRect();
    if (!directTarget(painter, brush) || !withinLimits(bounds))
        return false;
    return fillThroughRaster(painter, WithQtCurves{figure}, bounds, figure.fillRule(), brush);
}

bool fillsSolid(QPainter& painter, const QBrush& brush)
{
    return directTarget(painter, brush) != nullptr;
}

bool fillBrushed(QPainter& painter, const QPainterPath& figure, const QBrush& brush)
{
    const QRectF bounds = figure.controlPointRect();
    if (!(directTarget(painter, brush) || brushTarget(painter, brush)) || !withinLimits(bounds))
        return false;
    return fillThroughRaster(painter, figure, bounds, figure.fillRule(), brush);
}

bool fillBrushed(QPainter& painter, std::span<const QPointF> polygon, Qt::FillRule rule, const QBrush& brush)
{
    if (polygon.empty() || !(directTarget(painter, brush) || brushTarget(painter, brush)))
        return false;
    const QRectF bounds = boundsOf(polygon);
    if (!withinLimits(bounds))
        return false;
    return fillThroughRaster(painter, polygon, bounds, rule, brush);
}

bool sweepCoverage(const QPainterPath& figure, const QRect& box, const CoverageRows& rows)
{
    if (!withinLimits(figure.controlPointRect()))
        return false;
    if (box.isEmpty())
        return true;
    CoverageRaster& coverage = raster();
    coverage.begin(box);
    addFigure(coverage, figure);
    coverage.sweep(figure.fillRule(), rows);
    return true;
}

} // namespace emf
