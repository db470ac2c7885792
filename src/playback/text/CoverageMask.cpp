#include "CoverageMask.h"

#include "playback/geometry/PageImage.h"

#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace emf {

bool CoverageMask::prepare(QSize size)
{
    if (size.isEmpty() || qint64(size.width()) * size.height() > kLargestArea)
        return false;
    const std::size_t count = std::size_t(size.width()) * std::size_t(size.height());
    if (bytes_.size() < count)
        bytes_.resize(count);
    std::memset(bytes_.data(), 0, count);
    size_ = size;
    return true;
}

namespace {

// x * a / 255 on each channel, rounded as Qt's raster engine rounds it (BYTE_MUL), so that a
// mask blended here comes out as the painter would draw it.
QRgb scaled(QRgb x, unsigned a)
{
    std::uint32_t redBlue = (x & 0xFF00FF) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((x >> 8) & 0xFF00FF) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

QRgb over(QRgb destination, QRgb source)
{
    const unsigned alpha = qAlpha(source);
    return alpha == 255 ? source : source + scaled(destination, 255 - alpha);
}

unsigned coverageOf(std::uint8_t alpha) { return alpha; }
unsigned coverageOf(QRgb pixel) { return pixel >> 24; }

#ifdef __SSE2__
// scaled() on the channels of two pixels, one channel to a 16-bit lane (the sums stay below
// 65536), each lane by its weight.
__m128i scaledLanes(__m128i lanes, __m128i weight)
{
    const __m128i t = _mm_mullo_epi16(lanes, weight);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}
#endif

// A translucent source laid over count pixels, four at a time with Qt's rounding.
void overAll(QRgb* pixels, int count, QRgb source)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(short(255 - qAlpha(source)));
    const __m128i sourceLanes = _mm_unpacklo_epi8(_mm_set1_epi32(int(source)), zero);
    for (; i + 4 <= count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i destination = _mm_loadu_si128(at);
        const __m128i low = _mm_add_epi16(scaledLanes(_mm_unpacklo_epi8(destination, zero), weight), sourceLanes);
        const __m128i high = _mm_add_epi16(scaledLanes(_mm_unpackhi_epi8(destination, zero), weight), sourceLanes);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        pixels[i] = over(pixels[i], source);
}

QRgb blended(QRgb pixel, unsigned coverage, const CoveragePixels& pixelFor)
{
    return coverage == 0 ? pixel : over(pixel, pixelFor[coverage]);
}

// over() of four pixels, each with its own source, in 16-bit lanes as overAll() rounds: the
// edges of large glyphs and the insides of narrow ones, where no group of sixteen is whole.
template <typename Coverage>
Q_ALWAYS_INLINE void blendFour(QRgb* pixels, const Coverage* coverage, const CoveragePixels& pixelFor)
{
#ifdef __SSE2__
    const __m128i sources = _mm_set_epi32(int(pixelFor[coverageOf(coverage[3])]), int(pixelFor[coverageOf(coverage[2])]),
                                          int(pixelFor[coverageOf(coverage[1])]), int(pixelFor[coverageOf(coverage[0])]));
    const __m128i zero = _mm_setzero_si128();
    // 255 - each source's alpha, in the four lanes of its pixel's channels.
    const __m128i alphas = _mm_srli_epi32(sources, 24);
    const __m128i weights = _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(alphas, _mm_slli_epi32(alphas, 16)));
    const __m128i lowWeights = _mm_unpacklo_epi32(weights, weights);
    const __m128i highWeights = _mm_unpackhi_epi32(weights, weights);
    auto* at = reinterpret_cast<__m128i*>(pixels);
    const __m128i destination = _mm_loadu_si128(at);
    const __m128i low = scaledLanes(_mm_unpacklo_epi8(destination, zero), lowWeights);
    const __m128i high = scaledLanes(_mm_unpackhi_epi8(destination, zero), highWeights);
    _mm_storeu_si128(at, _mm_add_epi8(_mm_packus_epi16(low, high), sources));
#else
    for (int i = 0; i < 4; ++i)
        pixels[i] = blended(pixels[i], coverageOf(coverage[i]), pixelFor);
#endif
}

// Blends count pixels. Most of a run's box is paper between the glyphs, passed over sixteen
// bytes at a time; the insides of large glyphs are whole, stored as they are in an opaque
// colour, blended four at a time in a translucent one.
template <typename Coverage>
void blendRow(QRgb* pixels, const Coverage* coverage, int count, const CoveragePixels& pixelFor)
{
    constexpr int kGroup = 16 / int(sizeof(Coverage));
    constexpr std::uint64_t kBare = 0, kWhole = ~std::uint64_t(0);
    const QRgb ink = pixelFor[255];
    const bool opaque = qAlpha(ink) == 255;
    int x = 0;
    for (; x + kGroup <= count; x += kGroup) {
        std::uint64_t group[2];
        std::memcpy(group, coverage + x, sizeof group);
        if ((group[0] | group[1]) == kBare)
            continue;
        if (sizeof(Coverage) == 1 && (group[0] & group[1]) == kWhole) {
            if (opaque)
                std::fill(pixels + x, pixels + x + kGroup, ink);
            else
                overAll(pixels + x, kGroup, ink);
            continue;
        }
        for (int i = x; i < x + kGroup; i += 4) {
            std::uint32_t four;
            std::memcpy(&four, coverage + i, sizeof four);
            if (sizeof(Coverage) > 1 || four != 0)
                blendFour(pixels + i, coverage + i, pixelFor);
        }
    }
    for (; x < count; ++x)
        pixels[x] = blended(pixels[x], coverageOf(coverage[x]), pixelFor);
}

template <typename RowAt>
bool blend(QPainter& painter, QRect box, const RowAt& rowAt, const CoveragePixels& pixelFor)
{
    QImage* page = blendablePage(painter);
    if (!page)
        return false;
    const QRegion visible = painter.hasClipping() ? painter.clipRegion() & box : QRegion(box);
    const QRect onPage = page->rect();
    for (const QRect& part : visible) {
        const QRect r = part & onPage;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* pixels = pageRow(*page, y) + r.left();
            blendRow(pixels, rowAt(y - box.top()) + (r.left() - box.left()), r.width(), pixelFor);
        }
    }
    return true;
}

} // namespace

void blendCoverage(QRgb* pixels, const std::uint8_t* coverage, int count, const CoveragePixels& pixelFor)
{
    blendRow(pixels, coverage, count, pixelFor);
}

void blendOver(QRgb* pixels, int count, QRgb source)
{
    overAll(pixels, count, source);
}

void storePixels(QRgb* pixels, int count, QRgb value)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i four = _mm_set1_epi32(int(value));
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), four);
#endif
    for (; i < count; ++i)
        pixels[i] = value;
}

bool blendOntoPage(QPainter& painter, QPoint at, const CoverageMask& coverage, const CoveragePixels& pixelFor)
{
    return blend(painter, QRect(at, coverage.size()), [&](int y) { return coverage.row(y); }, pixelFor);
}

bool blendOntoPage(QPainter& painter, QPoint at, const QImage& mask, QSize size, const CoveragePixels& pixelFor)
{
    return blend(
        painter, QRect(at, size), [&](int y) { return reinterpret_cast<const QRgb*>(mask.constScanLine(y)); },
        pixelFor);
}

} // namespace emf
