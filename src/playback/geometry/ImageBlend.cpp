/*
 * Blends part of a premultiplied image onto a painter's target, straight into the pixels where the
 * painter's state and both formats allow it, else through QPainter::drawImage. drawPremultiplied
 * makes that choice, cuts the area to the target and the clip, and gives blendOver one piece of a
 * row at a time. blendOver rounds alike in its SSE2 groups and in the single pixels after them, so
 * a premultiplied pixel's result does not depend on its place in the row.
 */
#include "playback/geometry/ImageBlend.h"

#include <QRegion>

#include <cstdint>
#include <optional>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace emf {

namespace {

// x * a / 255 for the four channels of a pixel, rounded as Qt's source-over rounds it.
QRgb qtScaledPixel(QRgb x, unsigned a)
{
    std::uint32_t redBlue = (x & 0xFF00FF) * a;
    // The half is added after the high byte is folded in, where scaledPixel adds it before, and
    // some products come out one apart: 253 * 191 = 48323 gives 189 here and 190 there.
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((x >> 8) & 0xFF00FF) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// Source over destination, premultiplied, a row of pixels: four at a time, passing over
// groups with nothing in them (most of a text mask), a channel to a 16-bit lane.
void blendOver(QRgb* destination, const QRgb* source, int count)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255), rounding = _mm_set1_epi16(0x80);
    // 255 - alpha in the four lanes of each pixel's channels.
    auto through = [&](__m128i pixels) {
        const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 3, 3, 3)),
                                                   _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_sub_epi16(full, alphas);
    };
    auto scaled = [&](__m128i pixels, __m128i by) {
        // The low 16 bits hold the whole product, at most 255 * 255 = 65025, and the two additions
        // below bring it to 65407 at most.
        const __m128i product = _mm_mullo_epi16(pixels, by);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), rounding), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF)
            continue;
        auto* at = reinterpret_cast<__m128i*>(destination + i);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
        const __m128i low = scaled(_mm_unpacklo_epi8(d, zero), through(sLow));
        const __m128i high = scaled(_mm_unpackhi_epi8(d, zero), through(sHigh));
        // No byte overflows: a premultiplied channel is at most its alpha, say 100, and the scaled
        // destination then at most 155.
        _mm_storeu_si128(at, _mm_add_epi8(s, _mm_packus_epi16(low, high)));
    }
#endif
    for (; i < count; ++i) {
        const QRgb s = source[i];
        if (s == 0)
            continue;
        const unsigned alpha = qAlpha(s);
        destination[i] = alpha == 255 ? s : s + qtScaledPixel(destination[i], 255 - alpha);
    }
}

} // namespace

void drawPremultiplied(QPainter& painter, const QPoint& at, const QImage& image, const QRect& part)
{
    QPaintDevice* device = painter.device();
    // The direct path applies no transform, opacity or other mode, and reads source rows
    // unchecked, so part must lie inside the image.
    const bool direct = device && device->devType() == QInternal::Image && painter.transform().isIdentity()
        && painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && image.format() == QImage::Format_ARGB32_Premultiplied && image.rect().contains(part);
    auto* target = direct ? static_cast<QImage*>(device) : nullptr;
    if (!target
        || (target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied)) {
        painter.drawImage(at, image, part);
        return;
    }
    QRect drawn = QRect(at, part.size()) & target->rect();
    std::optional<QRegion> clip;
    if (painter.hasClipping()) {
        clip = painter.clipRegion() & drawn;
        drawn = clip->boundingRect();
    }
    if (drawn.isEmpty())
        return;
    uchar* bits = const_cast<uchar*>(std::as_const(*target).constBits());
    const std::size_t bytesPerLine = std::size_t(target->bytesPerLine());
    // Leads from target to source: with at (10, 5) and part starting at (2, 3) it is (-8, -2), so
    // target x 10 reads source x 2.
    const QPoint offset = part.topLeft() - at;
    auto blendRow = [&](int y, int left, int right) {
        auto* row = reinterpret_cast<QRgb*>(bits + std::size_t(y) * bytesPerLine);
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y + offset.y()));
        blendOver(row + left, source + left + offset.x(), right - left + 1);
    };
    if (!clip) {
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            blendRow(y, drawn.left(), drawn.right());
        return;
    }
    // A region's rectangles do not overlap, so no pixel is blended twice.
    for (const QRect& r : *clip)
        for (int y = r.top(); y <= r.bottom(); ++y)
            blendRow(y, r.left(), r.right());
}

} // namespace emf
