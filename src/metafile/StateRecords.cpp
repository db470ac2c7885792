/*
 * Decodes the small records of fixed layout: single numbers, points, sizes, rectangles, colours,
 * transforms and short groups of them. Nearly all pass a field-reading lambda to readWhole, which
 * supplies the cursor and turns a short record into nullopt. The miter limit has its own reader
 * because its four bytes are interpreted in two ways.
 */
#include "metafile/StateRecords.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

#include <cmath>

namespace emf {

namespace {

template <typename T, typename Read> std::optional<T> readWhole(const Record& record, Read read)
{
    ByteCursor c = record.cursor();
    T value = read(c);
    // The cursor is tested only after read has run, so a value built from a short record is thrown
    // away here. Bytes left over after the fields are not checked, and a longer record passes.
    if (!c.ok())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> readU32Record(const Record& record)
{
    return readWhole<std::uint32_t>(record, [](ByteCursor& c) { return c.u32(); });
}

std::optional<std::int32_t> readI32Record(const Record& record)
{
    return readWhole<std::int32_t>(record, [](ByteCursor& c) { return c.i32(); });
}

std::optional<PointL> readPointRecord(const Record& record)
{
    return readWhole<PointL>(record, [](ByteCursor& c) { return readPointL(c); });
}

std::optional<SizeL> readSizeRecord(const Record& record)
{
    return readWhole<SizeL>(record, [](ByteCursor& c) { return readSizeL(c); });
}

std::optional<RectL> readRectRecord(const Record& record)
{
    return readWhole<RectL>(record, [](ByteCursor& c) { return readRectL(c); });
}

std::optional<ColorRef> readColorRecord(const Record& record)
{
    return readWhole<ColorRef>(record, [](ByteCursor& c) { return readColorRef(c); });
}

std::optional<ScaleExtent> readScaleExtentRecord(const Record& record)
{
    return readWhole<ScaleExtent>(record, [](ByteCursor& c) {
        ScaleExtent s;
        // Separate statements fix the order of the reads; as arguments of one function call they
        // could run in any order and swap the fields.
        s.xNum = c.i32();
        s.xDenom = c.i32();
        s.yNum = c.i32();
        s.yDenom = c.i32();
        return s;
    });
}

std::optional<XForm> readWorldTransformRecord(const Record& record)
{
    return readWhole<XForm>(record, [](ByteCursor& c) { return readXForm(c); });
}

std::optional<ModifyWorldTransform> readModifyWorldTransformRecord(const Record& record)
{
    return readWhole<ModifyWorldTransform>(record, [](ByteCursor& c) {
        ModifyWorldTransform m;
        m.xform = readXForm(c);
        m.mode = static_cast<ModifyWorldMode>(c.u32());
        return m;
    });
}

std::optional<float> readMiterLimitRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    // A second cursor at the same position reads the same four bytes, so testing c covers both.
    ByteCursor asFloat = c;
    const std::uint32_t asInteger = c.u32();
    const float value = asFloat.f32();
    if (!c.ok())
        return std::nullopt;
    // The bit pattern tells which form was stored. The integer 10 read as a float is about
    // 1.4e-41, fails the lower limit and is converted below. The float 10.0 is stored as
    // 0x41200000, lies in the range and is returned as it is.
    if (std::isfinite(value) && value >= 1.0f && value <= 1.0e6f)
        return value;
    return static_cast<float>(asInteger);
}

std::optional<TextJustification> readTextJustificationRecord(const Record& record)
{
    return readWhole<TextJustification>(record, [](ByteCursor& c) {
        TextJustification t;
        t.extra = c.i32();
        t.breakCount = c.i32();
        return t;
    });
}

std::optional<SetPixel> readSetPixelRecord(const Record& record)
{
    return readWhole<SetPixel>(record, [](ByteCursor& c) {
        SetPixel s;
        s.point = readPointL(c);
        s.color = readColorRef(c);
        return s;
    });
}

} // namespace emf
