/*
 * Decodes pens and the custom line caps they may carry. A pen is a fixed start, then optional
 * fields whose presence is told by bits in its flags, then its brush. The optional fields carry no
 * tags, so the order of the reads is the format itself. Caps come through readCustomLineCap both
 * as objects of their own and, behind a size, inside a pen.
 */
#include "metafile/plus/Pen.h"

namespace emf::plus {

namespace {

std::optional<CustomLineCap> readPathLineCap(ByteCursor& c)
{
    PathLineCap cap;
    cap.flags = c.u32();
    cap.baseCap = c.u32();
    cap.baseInset = c.f32();
    cap.strokeStartCap = c.u32();
    cap.strokeEndCap = c.u32();
    cap.strokeJoin = c.u32();
    cap.strokeMiterLimit = c.f32();
    cap.widthScale = c.f32();
    cap.fillHotSpot = readPointF(c);
    cap.strokeHotSpot = readPointF(c);
    if (!c.ok())
        return std::nullopt;
    // The path is read only if its bit is set, and then it must succeed. With flags 3 both follow,
    // the fill path first, so these two tests can't be swapped.
    if ((cap.flags & 1) && !(cap.fillPath = readSizedPath(c)))
        return std::nullopt;
    if ((cap.flags & 2) && !(cap.linePath = readSizedPath(c)))
        return std::nullopt;
    return CustomLineCap(std::move(cap));
}

std::optional<CustomLineCap> readArrowLineCap(ByteCursor& c)
{
    ArrowLineCap cap;
    cap.width = c.f32();
    cap.height = c.f32();
    cap.middleInset = c.f32();
    cap.filled = c.u32() != 0;
    cap.lineStartCap = c.u32();
    cap.lineEndCap = c.u32();
    cap.lineJoin = c.u32();
    cap.lineMiterLimit = c.f32();
    cap.widthScale = c.f32();
    cap.fillHotSpot = readPointF(c);
    cap.lineHotSpot = readPointF(c);
    if (!c.ok())
        return std::nullopt;
    return CustomLineCap(cap);
}

// A custom cap inside a pen comes with its size in front.
std::optional<CustomLineCap> readSizedLineCap(ByteCursor& c)
{
    const std::uint32_t size = c.u32();
    // Limits the cap to its own bytes and leaves c at the field after it, whatever the cap's
    // reader consumes.
    ByteCursor inner(c.take(size));
    if (!c.ok())
        return std::nullopt;
    return readCustomLineCap(inner);
}

bool readCountedFloats(ByteCursor& c, std::vector<float>& values)
{
    const std::uint32_t count = c.u32();
    // The count has to be known good before readFloats compares it with the bytes left.
    return c.ok() && readFloats(c, count, values);
}

} // namespace

std::optional<CustomLineCap> readCustomLineCap(ByteCursor& c)
{
    c.u32(); // version
    const std::uint32_t type = c.u32();
    if (!c.ok())
        return std::nullopt;
    // The type decides the layout of all that follows: 0 is a path cap, 1 an arrow cap. Any other
    // value is refused, as its fields can't be told.
    if (type == 0)
        return readPathLineCap(c);
    if (type == 1)
        return readArrowLineCap(c);
    return std::nullopt;
}

std::optional<Pen> readPen(ByteCursor& c)
{
    using namespace pendata;
    Pen pen;
    c.u32(); // version
    c.u32(); // type, always 0
    pen.flags = c.u32();
    pen.unit = static_cast<Unit>(c.u32());
    pen.width = c.f32();
    const std::uint32_t f = pen.flags;
    // Each field present shifts the ones after it. With only the start cap and miter limit bits
    // set, the four bytes after the width are the cap and the next four the limit. A new field
    // must be put in at its place in the data, not at the end.
    if (f & kTransform)
        pen.transform = readMatrix(c);
    if (f & kStartCap)
        pen.startCap = static_cast<LineCap>(c.i32());
    if (f & kEndCap)
        pen.endCap = static_cast<LineCap>(c.i32());
    if (f & kJoin)
        pen.join = static_cast<LineJoin>(c.i32());
    if (f & kMiterLimit)
        pen.miterLimit = c.f32();
    if (f & kLineStyle)
        pen.lineStyle = static_cast<LineStyle>(c.i32());
    if (f & kDashedLineCap)
        pen.dashedLineCap = c.i32();
    if (f & kDashedLineOffset)
        pen.dashOffset = c.f32();
    // An array that fails ends the pen at once, while a plain field that runs short is caught by
    // the ok() test below.
    if ((f & kDashedLine) && !readCountedFloats(c, pen.dashPattern))
        return std::nullopt;
    if (f & kNonCenter)
        pen.alignment = static_cast<PenAlignment>(c.i32());
    if ((f & kCompoundLine) && !readCountedFloats(c, pen.compoundLine))
        return std::nullopt;
    if ((f & kCustomStartCap) && !(pen.customStartCap = readSizedLineCap(c)))
        return std::nullopt;
    if ((f & kCustomEndCap) && !(pen.customEndCap = readSizedLineCap(c)))
        return std::nullopt;
    // Covers the plain fields above before the brush is read from the same cursor.
    if (!c.ok())
        return std::nullopt;
    // The brush is the one part after the fixed fields that has no flag: a pen without a readable
    // brush is refused.
    auto brush = readBrush(c);
    if (!brush)
        return std::nullopt;
    pen.brush = std::move(*brush);
    return pen;
}

} // namespace emf::plus
