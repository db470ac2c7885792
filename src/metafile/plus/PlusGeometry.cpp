/*
 * The shared readers for points, rectangles, floats and colours that the object and record readers
 * build on. Coordinates come as floats, as 16-bit integers or, for points only, as packed steps
 * from the point before, and all end up as floats. The array readers compare the count with the
 * bytes left before they resize, so a huge count in a short record fails without a huge
 * allocation.
 */
#include "metafile/plus/PlusGeometry.h"

#include "metafile/Records.h"

namespace emf::plus {

namespace {

constexpr std::uint16_t kFlagCompressed = 0x4000;
constexpr std::uint16_t kFlagRelative = 0x0800;

// EmfPlusInteger7 (one byte, top bit clear) or EmfPlusInteger15 (two bytes, top bit set, the
// high bits first), both signed.
std::int32_t readPackedInteger(ByteCursor& c)
{
    const std::uint8_t first = c.u8();
    // Bit 6 is the sign of the 7-bit form: 0x3F is 63, and 0x7F is 127 - 128 = -1.
    if ((first & 0x80) == 0)
        return (first & 0x40) ? std::int32_t(first) - 0x80 : std::int32_t(first);
    // Bit 14 is the sign of the 15-bit form: 0x81 0x02 gives 0x0102, or 258, and 0xFF 0xFF gives
    // 0x7FFF - 0x8000 = -1.
    const std::int32_t value = ((first & 0x7F) << 8) | c.u8();
    return (value & 0x4000) ? value - 0x8000 : value;
}

} // namespace

Matrix readMatrix(ByteCursor& c) { return readXForm(c); }

PointForm pointFormOf(std::uint16_t flags)
{
    // Relative takes precedence over compressed, as it does for the flags inside a path object.
    if (flags & kFlagRelative)
        return PointForm::Relative;
    return (flags & kFlagCompressed) ? PointForm::Integer : PointForm::Float;
}

bool readPoints(ByteCursor& c, std::uint32_t count, PointForm form, std::vector<PointF>& points)
{
    // The smallest a point can be: two one-byte relative coordinates.
    const std::size_t minimumSize = form == PointForm::Float ? 8 : form == PointForm::Integer ? 4 : 2;
    // Dividing the bytes left, rather than multiplying the count, avoids overflow. Ten bytes allow
    // at most five relative points.
    if (count > c.remaining() / minimumSize) {
        return c.fail();
    }
    points.resize(count);
    PointF last;
    for (PointF& p : points) {
        switch (form) {
        case PointForm::Float:
            p = readPointF(c);
            break;
        case PointForm::Integer:
            p.x = c.i16();
            p.y = c.i16();
            break;
        case PointForm::Relative:
            // After a point at x 10, a step of -3 gives 7. x must be read before y, as each may
            // take one or two bytes.
            p.x = last.x + float(readPackedInteger(c));
            p.y = last.y + float(readPackedInteger(c));
            last = p;
            break;
        }
    }
    // Relative points can take more than the minimum counted above, so the data may still run out
    // inside the loop.
    return c.ok();
}

RectF readRect(ByteCursor& c, bool compressed)
{
    if (!compressed)
        return readRectF(c);
    RectF r;
    r.x = c.i16();
    r.y = c.i16();
    r.width = c.i16();
    r.height = c.i16();
    return r;
}

bool readRects(ByteCursor& c, std::uint32_t count, bool compressed, std::vector<RectF>& rects)
{
    // Four 16-bit integers take 8 bytes, four floats 16.
    if (count > c.remaining() / (compressed ? 8 : 16)) {
        return c.fail();
    }
    rects.resize(count);
    for (RectF& r : rects)
        r = readRect(c, compressed);
    return c.ok();
}

bool readFloats(ByteCursor& c, std::uint32_t count, std::vector<float>& values)
{
    if (count > c.remaining() / 4) {
        return c.fail();
    }
    values.resize(count);
    for (float& v : values)
        v = c.f32();
    return c.ok();
}

bool readArgbs(ByteCursor& c, std::uint32_t count, std::vector<Argb>& values)
{
    if (count > c.remaining() / 4) {
        return c.fail();
    }
    values.resize(count);
    for (Argb& v : values)
        v = readArgb(c);
    return c.ok();
}

} // namespace emf::plus
