#include "playback/raster/RasterOps.h"

#include "playback/geometry/OutputGeometry.h"

#include <QPainterPath>

#include <cmath>
#include <cstring>

namespace emf {

namespace rop {

std::uint8_t fromRop2(std::uint32_t rop2)
{
    if (rop2 < kR2Black || rop2 > kR2White)
        return 0xF0;
    // Bit (p << 1 | d) of code is the mix mode's result for those bits.
    const std::uint32_t code = rop2 - 1;
    std::uint8_t op = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = (i >> 2) & 1;
        const int d = i & 1;
        if ((code >> ((p << 1) | d)) & 1)
            op |= std::uint8_t(1u << i);
    }
    return op;
}

namespace {

// The general form: the union of the minterms the operation's truth table selects.
template <typename P>
P minterms(std::uint8_t op, P p, P s, P d)
{
    P result{};
    for (int i = 0; i < 8; ++i) {
        if ((op >> i) & 1)
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

} // namespace

// Calls use with the operation as a function of (p, s, d): its own expression for the
// operations pages use, so that a loop over pixels made for it has no branch per pixel. The
// function takes one pixel of each or a vector of several (all three of one type).
template <typename Use>
decltype(auto) withOperation(std::uint8_t op, Use&& use)
{
    switch (op) {
    case 0x00: return use([]<typename P>(P, P, P) { return P{}; });
    case 0xFF: return use([]<typename P>(P, P, P) { return ~P{}; });
    case 0xCC: return use([]<typename P>(P, P s, P) { return s; });
    case 0xF0: return use([]<typename P>(P p, P, P) { return p; });
    case 0xAA: return use([]<typename P>(P, P, P d) { return d; });
    case 0x55: return use([]<typename P>(P, P, P d) { return ~d; });
    case 0x33: return use([]<typename P>(P, P s, P) { return ~s; });
    case 0x0F: return use([]<typename P>(P p, P, P) { return ~p; });
    case 0x66: return use([]<typename P>(P, P s, P d) { return s ^ d; });
    case 0x88: return use([]<typename P>(P, P s, P d) { return s & d; });
    case 0xEE: return use([]<typename P>(P, P s, P d) { return s | d; });
    case 0x44: return use([]<typename P>(P, P s, P d) { return s & ~d; });
    case 0x11: return use([]<typename P>(P, P s, P d) { return ~(s | d); });
    case 0xBB: return use([]<typename P>(P, P s, P d) { return ~s | d; });
    case 0xC0: return use([]<typename P>(P p, P s, P) { return p & s; });
    case 0x5A: return use([]<typename P>(P p, P, P d) { return p ^ d; });
    case 0xA0: return use([]<typename P>(P p, P, P d) { return p & d; });
    case 0xFA: return use([]<typename P>(P p, P, P d) { return p | d; });
    case 0xFB: return use([]<typename P>(P p, P s, P d) { return p | ~s | d; });
    case 0xB8: return use([]<typename P>(P p, P s, P d) { return ((p ^ d) & s) ^ p; });
    case 0xE2: return use([]<typename P>(P p, P s, P d) { return ((p ^ d) & s) ^ d; });
    // The mix modes of lines and fills that the names above leave out.
    case 0x05: return use([]<typename P>(P p, P, P d) { return ~(p | d); });
    case 0x0A: return use([]<typename P>(P p, P, P d) { return ~p & d; });
    case 0x50: return use([]<typename P>(P p, P, P d) { return p & ~d; });
    case 0x5F: return use([]<typename P>(P p, P, P d) { return ~(p & d); });
    case 0xA5: return use([]<typename P>(P p, P, P d) { return ~(p ^ d); });
    case 0xAF: return use([]<typename P>(P p, P, P d) { return ~p | d; });
    case 0xF5: return use([]<typename P>(P p, P, P d) { return p | ~d; });
    default: return use([op]<typename P>(P p, P s, P d) { return minterms(op, p, s, d); });
    }
}

std::uint32_t apply(std::uint8_t op, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    return withOperation(op, [&](auto operation) { return operation(p, s, d); });
}

} // namespace rop

namespace {

// The helpers below run for every pixel of an operation: always inlined, whatever the
// compiler makes of their several callers.

// The straight colour of a premultiplied pixel.
[[gnu::always_inline]] inline QRgb straight(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    return alpha == 255 || alpha == 0 ? pixel : qUnpremultiply(pixel);
}

[[gnu::always_inline]] inline std::uint32_t mix(std::uint32_t from, std::uint32_t to, int amount)
{
    if (amount >= 255)
        return to | 0xFF000000;
    auto channel = [&](int shift) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        return std::uint32_t(a + ((b - a) * amount + 127) / 255) << shift;
    };
    return 0xFF000000 | channel(16) | channel(8) | channel(0);
}

// GDI's mix modes as Qt composition modes, for targets without pixel access.
std::optional<QPainter::CompositionMode> compositionFor(std::uint32_t rop2)
{
    using M = QPainter::CompositionMode;
    switch (rop2) {
    case 2: return M::RasterOp_NotSourceAndNotDestination; // R2_NOTMERGEPEN
    case 3: return M::RasterOp_NotSourceAndDestination;    // R2_MASKNOTPEN
    case 4: return M::RasterOp_NotSource;                  // R2_NOTCOPYPEN
    case 5: return M::RasterOp_SourceAndNotDestination;    // R2_MASKPENNOT
    case 6: return M::RasterOp_NotDestination;             // R2_NOT
    case 7: return M::RasterOp_SourceXorDestination;       // R2_XORPEN
    case 8: return M::RasterOp_NotSourceOrNotDestination;  // R2_NOTMASKPEN
    case 9: return M::RasterOp_SourceAndDestination;       // R2_MASKPEN
    case 10: return M::RasterOp_NotSourceXorDestination;   // R2_NOTXORPEN
    case 12: return M::RasterOp_NotSourceOrDestination;    // R2_MERGENOTPEN
    case 14: return M::RasterOp_SourceOrNotDestination;    // R2_MERGEPENNOT
    case 15: return M::RasterOp_SourceOrDestination;       // R2_MERGEPEN
    default: return std::nullopt;                          // drawn as they are
    }
}

} // namespace

bool readsDestination(std::uint32_t rop2)
{
    return rop2 != rop::kR2CopyPen && rop2 != rop::kR2Black && rop2 != rop::kR2White && rop2 != rop::kR2Nop
        && rop2 >= rop::kR2Black && rop2 <= rop::kR2White;
}

QImage* rasterTarget(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return image;
    default: return nullptr;
    }
}

namespace {

// Four pixels at once, for the operations on whole pixels.
using FourPixels = std::uint32_t __attribute__((vector_size(16)));

// A ROP2 layer combined with the target: the layer is the pattern, nothing else takes part.
// The layer is drawn aliased, so four pixels at a time are mostly all untouched (transparent,
// skipped) or all drawn (opaque, combined at once).
template <typename Operation>
void applyLayer(QImage& target, const QRect& area, const QRect& clipped, const QImage& layer, Operation operation)
{
    const FourPixels opaque = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    const FourPixels none = {};
    const int width = clipped.width();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y)) + clipped.left();
        const auto* pattern = reinterpret_cast<const QRgb*>(layer.constScanLine(y - area.top())) + (clipped.left() - area.left());
        const auto one = [&](int i) {
            const QRgb p = pattern[i];
            const int amount = qAlpha(p);
            if (amount == 255)
                out[i] = operation(p, QRgb(0), out[i]) | 0xFF000000;
            else if (amount != 0)
                out[i] = mix(out[i], operation(straight(p), QRgb(0), out[i]) & 0x00FFFFFF, amount);
        };
        int i = 0;
        for (; i + 4 <= width; i += 4) {
            FourPixels p;
            std::memcpy(&p, pattern + i, sizeof p);
            if (((p[0] | p[1] | p[2] | p[3]) >> 24) == 0)
                continue;
            if ((p[0] & p[1] & p[2] & p[3]) < 0xFF000000) {
                for (int j = i; j < i + 4; ++j)
                    one(j);
                continue;
            }
            FourPixels d;
            std::memcpy(&d, out + i, sizeof d);
            const FourPixels result = operation(p, none, d) | opaque;
            std::memcpy(out + i, &result, sizeof result);
        }
        for (; i < width; ++i)
            one(i);
    }
}

// A source combined with the target and one pattern colour, the commonest transfer: the
// loop is made for the operation, four pixels at a time where all four of the source are
// opaque (the whole of most sources).
template <typename Operation>
void applySource(QImage& target, const QRect& area, const QRect& clipped, const QImage& source, QRgb pattern,
                 Operation operation)
{
    const FourPixels patterns = {pattern, pattern, pattern, pattern};
    const FourPixels opaque = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y)) + clipped.left();
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y - area.top())) + (clipped.left() - area.left());
        const auto one = [&](int i) {
            const int amount = qAlpha(in[i]);
            if (amount == 255)
                out[i] = operation(pattern, in[i], out[i]) | 0xFF000000;
            else if (amount != 0)
                out[i] = mix(out[i], operation(pattern, straight(in[i]), out[i]) & 0x00FFFFFF, amount);
        };
        const int width = clipped.width();
        int i = 0;
        for (; i + 4 <= width; i += 4) {
            FourPixels s, d;
            std::memcpy(&s, in + i, sizeof s);
            if ((s[0] & s[1] & s[2] & s[3]) < 0xFF000000) {
                for (int j = i; j < i + 4; ++j)
                    one(j);
                continue;
            }
            std::memcpy(&d, out + i, sizeof d);
            const FourPixels result = operation(patterns, s, d) | opaque;
            std::memcpy(out + i, &result, sizeof result);
        }
        for (; i < width; ++i)
            one(i);
    }
}

// The operation on the pixels of clipped, a part of area.
void applyToPart(QImage& target, const QRect& area, const QRect& clipped, const RasterInputs& in)
{
    if (in.pattern && !in.coverage && !in.source && !in.mask) {
        rop::withOperation(in.op, [&](auto operation) { applyLayer(target, area, clipped, *in.pattern, operation); });
        return;
    }
    if (in.source && !in.pattern && !in.coverage && !in.mask) {
        rop::withOperation(in.op, [&](auto operation) {
            applySource(target, area, clipped, *in.source, in.patternColor, operation);
        });
        return;
    }
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        const int row = y - area.top();
        const auto* coverage = in.coverage ? reinterpret_cast<const QRgb*>(in.coverage->constScanLine(row)) : nullptr;
        const auto* pattern = in.pattern ? reinterpret_cast<const QRgb*>(in.pattern->constScanLine(row)) : nullptr;
        const auto* source = in.source ? reinterpret_cast<const QRgb*>(in.source->constScanLine(row)) : nullptr;
        const auto* mask = in.mask ? reinterpret_cast<const QRgb*>(in.mask->constScanLine(row)) : nullptr;
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const int i = x - area.left();
            int amount = coverage ? qAlpha(coverage[i]) : 255;
            QRgb p = in.patternColor;
            if (pattern) {
                amount = amount * qAlpha(pattern[i]) / 255;
                p = straight(pattern[i]);
            }
            QRgb s = 0;
            if (source) {
                amount = amount * qAlpha(source[i]) / 255;
                s = straight(source[i]);
            }
            if (amount == 0)
                continue;
            const std::uint8_t op = mask && (mask[i] & 0x00FFFFFF) == 0 ? in.backgroundOp : in.op;
            const std::uint32_t d = out[x];
            out[x] = mix(d, rop::apply(op, p, s, d) & 0x00FFFFFF, amount);
        }
    }
}

} // namespace

void applyRaster(QImage& target, const QRect& area, const RasterInputs& in)
{
    const QRect clipped = area & target.rect();
    if (!in.clip) {
        applyToPart(target, area, clipped, in);
        return;
    }
    for (const QRect& rect : *in.clip) {
        const QRect part = rect & clipped;
        if (!part.isEmpty())
            applyToPart(target, area, part, in);
    }
}

QRectF strokeBounds(const QPainterPath& path, const QTransform& transform, const QPen& pen)
{
    const double scale = pen.isCosmetic() ? 1.0 : std::sqrt(std::abs(transform.determinant()));
    const double width = std::max(1.0, pen.widthF() * scale);
    const double reach = width * std::max(1.0, pen.miterLimit()) + 2.0;
    return transform.map(path).controlPointRect().adjusted(-reach, -reach, reach, reach);
}

Rop2Painter::Rop2Painter(QPainter& target, std::uint32_t rop2, const QRectF& deviceBounds)
    : target_(target), rop2_(rop2)
{
    if (rop2 == rop::kR2Nop) {
        nothing_ = true;
        return;
    }
    target_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!readsDestination(rop2))
        return;
    image_ = rasterTarget(target_);
    if (!image_) {
        // No pixel access: Qt's raster operations work on whole pixels, so no antialiasing.
        if (const auto mode = compositionFor(rop2)) {
            restoreAntialiasing_ = target_.testRenderHint(QPainter::Antialiasing);
            composed_ = true;
            target_.setCompositionMode(*mode);
            target_.setRenderHint(QPainter::Antialiasing, false);
        }
        return;
    }
    // Cut to the image before rounding: a shape may lie 2^31 pixels off it.
    QRect area = pixelsWithin(deviceBounds.adjusted(-1, -1, 1, 1), image_->rect());
    // The layer is drawn whole and combined only inside the target's clip region, pixel by
    // pixel: Qt's own path clip costs the square of a region's rectangles. (Where the layer
    // starts decides where Qt's aliased scan rounds the figure's edges: pages drawn this way
    // are not drawn in bands.)
    if (target_.hasClipping()) {
        clip_ = target_.clipRegion();
        if (!target_.transform().isIdentity())
            clip_ = target_.transform().map(*clip_);
        area &= clip_->boundingRect();
    }
    if (area.isEmpty()) {
        nothing_ = true;
        return;
    }
    area_ = area;
    layer_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer_.isNull()) {
        nothing_ = true;
        return;
    }
    layer_.fill(Qt::transparent);
    layerPainter_ = std::make_unique<QPainter>(&layer_);
    // Aliased, as GDI draws: an operation on blended edges (a pen's over the brush's) would
    // combine colours that are neither.
    layerPainter_->setRenderHints(target_.renderHints());
    layerPainter_->setRenderHint(QPainter::Antialiasing, false);
    shift_ = QTransform::fromTranslate(-area.left(), -area.top());
    layerPainter_->setTransform(target_.transform() * shift_);
}

void Rop2Painter::setTransform(const QTransform& transform)
{
    if (layerPainter_)
        layerPainter_->setTransform(transform * shift_);
    else
        target_.setTransform(transform);
}

Rop2Painter::~Rop2Painter()
{
    if (layerPainter_) {
        layerPainter_->end();
        layerPainter_.reset();
        RasterInputs inputs;
        inputs.op = rop::fromRop2(rop2_);
        inputs.pattern = &layer_;
        inputs.clip = clip_ ? &*clip_ : nullptr;
        applyRaster(*image_, area_, inputs);
    }
    if (composed_) {
        target_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        target_.setRenderHint(QPainter::Antialiasing, restoreAntialiasing_);
    }
}

QColor Rop2Painter::color(const QColor& drawn) const
{
    switch (rop2_) {
    case rop::kR2Black: return Qt::black;
    case rop::kR2White: return Qt::white;
    default: return drawn;
    }
}

} // namespace emf
