#pragma once

// Raster operations: GDI's binary (ROP2) mix modes for pens and fills and its ternary (ROP3)
// operations for block transfers, as bitwise functions of pattern, source and destination
// pixels. On an image they are applied pixel by pixel; elsewhere Qt's composition modes stand
// in for the ones they can express.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>

namespace emf {

namespace rop {
// The ternary operations by name, as records carry them (the operation index in bits 16-23).
constexpr std::uint32_t kSrcCopy = 0x00CC0020, kSrcPaint = 0x00EE0086, kSrcAnd = 0x008800C6,
                        kSrcInvert = 0x00660046, kSrcErase = 0x00440328, kNotSrcCopy = 0x00330008,
                        kNotSrcErase = 0x001100A6, kMergeCopy = 0x00C000CA, kMergePaint = 0x00BB0226,
                        kPatCopy = 0x00F00021, kPatPaint = 0x00FB0A09, kPatInvert = 0x005A0049,
                        kDstInvert = 0x00550009, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;
// The ROP2 mix modes.
constexpr std::uint32_t kR2Black = 1, kR2Nop = 11, kR2CopyPen = 13, kR2White = 16;

// The operation's index: bit (p << 2 | s << 1 | d) of it is the result for those input bits.
constexpr std::uint8_t index(std::uint32_t rop3)
{
    return static_cast<std::uint8_t>(rop3 >> 16);
}
constexpr bool usesSource(std::uint8_t op)
{
    return ((op >> 2) & 0x33) != (op & 0x33);
}
constexpr bool usesPattern(std::uint8_t op)
{
    return ((op >> 4) & 0x0F) != (op & 0x0F);
}
constexpr bool usesDestination(std::uint8_t op)
{
    return ((op >> 1) & 0x55) != (op & 0x55);
}
// A mix mode (1..16) as the ternary operation that ignores the source; R2_COPYPEN for others.
std::uint8_t fromRop2(std::uint32_t rop2);

// The operation on three pixels, every bit on its own. Only the low 24 bits are meaningful.
std::uint32_t apply(std::uint8_t op, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination);
} // namespace rop

// The image a painter draws on, when it draws on one of the formats the pixel operations
// handle (RGB32 and the 32-bit ARGB formats, taken as opaque); nullptr otherwise.
QImage* rasterTarget(QPainter& painter);

// What a ternary operation combines over an area of the target, all images of the area's size.
struct RasterInputs {
    std::uint8_t op = 0xCC;
    // The pattern: an image (premultiplied; its alpha limits where the result lands, as in the
    // gaps of a hatch drawn transparently) or one colour.
    const QImage* pattern = nullptr;
    QRgb patternColor = 0;
    // The source (premultiplied; its alpha limits where the result lands).
    const QImage* source = nullptr;
    // How much of each pixel the result covers (its alpha); everything when absent.
    const QImage* coverage = nullptr;
    // For masked transfers: where the mask is black, backgroundOp applies instead of op.
    const QImage* mask = nullptr;
    std::uint8_t backgroundOp = 0xAA;
    // Where the result may land, in target pixels; everywhere when absent.
    const QRegion* clip = nullptr;
};
// Applies the operation to target pixels of area (which lies inside the target).
void applyRaster(QImage& target, const QRect& area, const RasterInputs& inputs);

// The device pixels a stroke of path, drawn with transform and pen, can touch.
QRectF strokeBounds(const QPainterPath& path, const QTransform& transform, const QPen& pen);

// Whether a ROP2 mix mode combines what is drawn with the pixels under it (on an image, through
// a layer: see Rop2Painter).
bool readsDestination(std::uint32_t rop2);

// Draws with a ROP2 mix mode. On an image target a mode that reads the destination draws,
// aliased, into an offscreen layer that is combined pixel by pixel when this object goes;
// elsewhere Qt's composition modes stand in. R2_COPYPEN, R2_BLACK and R2_WHITE draw directly. The target has
// its clip and transform set for the drawing before this object is made.
class Rop2Painter {
public:
    // deviceBounds: where the drawing can land, in the target's device pixels.
    Rop2Painter(QPainter& target, std::uint32_t rop2, const QRectF& deviceBounds);
    ~Rop2Painter();
    Rop2Painter(const Rop2Painter&) = delete;
    Rop2Painter& operator=(const Rop2Painter&) = delete;

    bool drawsNothing() const { return nothing_; }
    QPainter& painter() { return layerPainter_ ? *layerPainter_ : target_; }
    // Sets the transform the drawing is given in, from its coordinates to the target's pixels.
    void setTransform(const QTransform& transform);
    // The colour to draw for a pen or brush colour: R2_BLACK and R2_WHITE replace it.
    QColor color(const QColor& drawn) const;

private:
    QPainter& target_;
    std::uint32_t rop2_;
    bool nothing_ = false;
    bool composed_ = false; // a composition mode stands in for the operation
    bool restoreAntialiasing_ = true;
    QImage* image_ = nullptr;
    QRect area_;
    std::optional<QRegion> clip_; // the target's clip, applied when the layer is combined
    QTransform shift_; // target pixels -> layer pixels
    QImage layer_;
    std::unique_ptr<QPainter> layerPainter_;
};

} // namespace emf
