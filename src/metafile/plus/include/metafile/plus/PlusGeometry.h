#pragma once

// The shared structures of EMF+ records: float points and rectangles, ARGB colours, brush
// references, and the readers for the point and rectangle arrays in their stored forms.

#include "metafile/ByteCursor.h"
#include "metafile/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace emf::plus {

struct PointF {
    float x = 0;
    float y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const RectF&, const RectF&) = default;
};

// A colour as stored: blue, green, red, alpha bytes, so the little-endian word is 0xAARRGGBB.
struct Argb {
    std::uint32_t value = 0;
    std::uint8_t alpha() const { return std::uint8_t(value >> 24); }
    std::uint8_t red() const { return std::uint8_t(value >> 16); }
    std::uint8_t green() const { return std::uint8_t(value >> 8); }
    std::uint8_t blue() const { return std::uint8_t(value); }
    friend bool operator==(const Argb&, const Argb&) = default;
};

// The brush of a fill record: an inline colour when the record's S flag is set, otherwise the
// index of a brush in the object table.
struct BrushRef {
    bool isColor = false;
    Argb color;                 // when isColor
    std::uint32_t objectId = 0; // otherwise
};

// Object ids in the flags of a record, and object-table indexes in general, run from 0 to 63.
constexpr std::uint32_t kObjectTableSize = 64;

// The 2x3 matrix of EMF+ is laid out and applied as the EMF XFORM.
using Matrix = XForm;

// The S flag of the records that take a brush.
constexpr std::uint16_t kFlagSolidColor = 0x8000;

// The value read, or nothing when the cursor ran out while reading it.
template <typename T> std::optional<T> ifRead(const ByteCursor& c, T value)
{
    if (!c.ok())
        return std::nullopt;
    return value;
}

inline PointF readPointF(ByteCursor& c)
{
    PointF p;
    p.x = c.f32();
    p.y = c.f32();
    return p;
}

inline RectF readRectF(ByteCursor& c)
{
    RectF r;
    r.x = c.f32();
    r.y = c.f32();
    r.width = c.f32();
    r.height = c.f32();
    return r;
}

inline Argb readArgb(ByteCursor& c) { return Argb{c.u32()}; }

Matrix readMatrix(ByteCursor& c);

inline BrushRef readBrushRef(ByteCursor& c, bool isColor)
{
    BrushRef b;
    b.isColor = isColor;
    const std::uint32_t word = c.u32();
    if (isColor)
        b.color = Argb{word};
    else
        b.objectId = word;
    return b;
}

// How the points of a record or a path are stored.
enum class PointForm {
    Float,    // EmfPlusPointF: two 32-bit floats
    Integer,  // EmfPlusPoint: two 16-bit integers (the C flag)
    Relative, // EmfPlusPointR: 7- or 15-bit offsets from the point before (the P flag)
};

// The form the C (0x4000) and P (0x0800) flag bits of a drawing record give; P wins over C.
PointForm pointFormOf(std::uint16_t flags);

// count points of the given form, widened to floats (relative points are made absolute). The
// count is checked against the bytes left before anything is allocated; false (and a failed
// cursor) when they do not fit.
bool readPoints(ByteCursor& c, std::uint32_t count, PointForm form, std::vector<PointF>& points);

// count rectangles: EmfPlusRect (four 16-bit integers) when compressed, else EmfPlusRectF.
bool readRects(ByteCursor& c, std::uint32_t count, bool compressed, std::vector<RectF>& rects);

// One rectangle in either form.
RectF readRect(ByteCursor& c, bool compressed);

// A count of 32-bit floats or colours followed by them; the count is bounded by the bytes left.
bool readFloats(ByteCursor& c, std::uint32_t count, std::vector<float>& values);
bool readArgbs(ByteCursor& c, std::uint32_t count, std::vector<Argb>& values);

} // namespace emf::plus
