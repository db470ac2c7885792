/*
 * Produces EMF+ records and the object data they refer to, and passes the records to an EmfWriter.
 * The builders in the second half return Payloads and add nothing to the metafile; object() or
 * continuedObject() stores such a Payload under an id, and later drawing records name that id.
 * Drawing and state methods pack their data and choose the flags, then end in record(), which
 * hands the bytes to appendPlus(). Since flags tell a reader how to parse the data, the two must
 * be changed together. The format expects header() before the other EMF+ records.
 */
#include "PlusWriter.h"

#include <algorithm>

namespace emfwriter {

namespace {

// Bits of a record's flags: kSolid marks the brush field as a colour instead of an object id,
// kCompressed marks coordinates as 16-bit integers.
constexpr std::uint16_t kSolid = 0x8000;
constexpr std::uint16_t kCompressed = 0x4000;
constexpr std::uint32_t kGraphicsVersion = 0xDBC01002;

Payload& rectF(Payload& p, PlusRect r) { return p.f32(r.x).f32(r.y).f32(r.width).f32(r.height); }

// The compressed form casts to 16 bits, which drops fractions, so values must fit that range. The
// caller has to set kCompressed in the record's flags to match.
Payload& rect(Payload& p, PlusRect r, bool compressed)
{
    if (!compressed)
        return rectF(p, r);
    return p.i16(std::int16_t(r.x)).i16(std::int16_t(r.y)).i16(std::int16_t(r.width)).i16(std::int16_t(r.height));
}

Payload& matrix(Payload& p, const PlusMatrix& m) { return p.f32(m.m11).f32(m.m12).f32(m.m21).f32(m.m22).f32(m.dx).f32(m.dy); }

// EmfPlusInteger7 when the value fits in 7 signed bits, else EmfPlusInteger15, high bits first.
void packedInteger(Payload& p, int value)
{
    // The top bit of the first byte tells the forms apart. 5 becomes 05 and -3 becomes 7D; 100
    // needs two bytes, 80 64, and -100 becomes FF 9C. The long form keeps 15 bits, so values must
    // lie in -16384 to 16383.
    if (value >= -64 && value <= 63) {
        p.u8(std::uint8_t(value & 0x7F));
    } else {
        p.u8(std::uint8_t(0x80 | ((value >> 8) & 0x7F)));
        p.u8(std::uint8_t(value & 0xFF));
    }
}

std::uint16_t brushFlag(PlusBrush b) { return b.isColor ? kSolid : 0; }

Payload& floats(Payload& p, const std::vector<float>& values)
{
    for (float v : values)
        p.f32(v);
    return p;
}

} // namespace

// The flag that matches what writePoints() writes for the same form. path() uses the same bits in
// the path object's own flags.
std::uint16_t pointFlags(PlusPoints form)
{
    return form == PlusPoints::Relative ? 0x0800 : form == PlusPoints::Integer ? kCompressed : 0;
}

// Writes coordinates only; the count and the form's flag are up to the caller. Relative points are
// differences from the previous point, the first one from (0, 0): (10, 20), (110, 15) gives 10,
// 20, 100, -5, stored as 0A 14 80 64 7B.
void writePoints(Payload& p, const std::vector<PlusPoint>& points, PlusPoints form)
{
    int lastX = 0, lastY = 0;
    for (const PlusPoint& pt : points) {
        switch (form) {
        case PlusPoints::Float:
            p.f32(pt.x).f32(pt.y);
            break;
        case PlusPoints::Integer:
            p.i16(std::int16_t(pt.x)).i16(std::int16_t(pt.y));
            break;
        case PlusPoints::Relative:
            packedInteger(p, int(pt.x) - lastX);
            packedInteger(p, int(pt.y) - lastY);
            // The truncated value is kept, as a reader would rebuild it, so dropped fractions do
            // not add up along the points.
            lastX = int(pt.x);
            lastY = int(pt.y);
            break;
        }
    }
}

void PlusWriter::record(std::uint16_t type, std::uint16_t flags, const Payload& data)
{
    // The 12 bytes are type, flags, size and data size. Both sizes include the padding: 5 data
    // bytes give a data size of 8 and a size of 20.
    const int padded = (data.size() + 3) & ~3;
    Payload whole;
    whole.u16(type).u16(flags).u32(std::uint32_t(12 + padded)).u32(std::uint32_t(padded));
    whole.bytes(data.data()).align4();
    emf_.appendPlus(whole.data());
}

void PlusWriter::header(bool dual, std::uint32_t dpiX, std::uint32_t dpiY)
{
    record(0x4001, dual ? 1 : 0, Payload().u32(kGraphicsVersion).u32(1).u32(dpiX).u32(dpiY));
}

// The type sits in the high byte of the flags and the id in the low byte, so a larger id would
// change the type.
void PlusWriter::object(int type, int id, const Payload& data)
{
    record(0x4008, std::uint16_t((type << 8) | id), data);
}

// Splits one object over several records, each starting with the size of the whole object and
// carrying the 0x8000 bit. With lastWithoutBit, the last piece has neither. 10 bytes with a
// pieceSize of 4 give pieces of 4, 4 and 2 bytes. Empty data writes no record. pieceSize must be
// positive for the loop to advance, and a multiple of 4, since record() would otherwise count
// padding inside the object as data.
void PlusWriter::continuedObject(int type, int id, const Payload& data, int pieceSize, bool lastWithoutBit)
{
    const QByteArray& bytes = data.data();
    for (int start = 0; start < bytes.size(); start += pieceSize) {
        const bool last = start + pieceSize >= bytes.size();
        Payload piece;
        if (!(last && lastWithoutBit))
            piece.u32(std::uint32_t(bytes.size()));
        piece.bytes(bytes.mid(start, pieceSize));
        const std::uint16_t continued = last && lastWithoutBit ? 0 : 0x8000;
        record(0x4008, std::uint16_t(continued | (type << 8) | id), piece);
        flush();
    }
}

// Shared tail of the point-based records: the fields in head, the count, then the points. The
// form's flag is added here, so callers pass only their own flags.
void PlusWriter::points(std::uint16_t type, std::uint16_t flags, const Payload& head, const std::vector<PlusPoint>& pts,
                        PlusPoints form)
{
    Payload p = head;
    p.u32(std::uint32_t(pts.size()));
    writePoints(p, pts, form);
    record(type, std::uint16_t(flags | pointFlags(form)), p);
}

void PlusWriter::clear(std::uint32_t argb) { record(0x4009, 0, Payload().u32(argb)); }

void PlusWriter::fillRects(PlusBrush brush, const std::vector<PlusRect>& rects, bool compressed)
{
    Payload p;
    // brush.value holds a colour or a brush id; brushFlag() below tells the reader which.
    p.u32(brush.value).u32(std::uint32_t(rects.size()));
    for (const PlusRect& r : rects)
        rect(p, r, compressed);
    record(0x400A, std::uint16_t(brushFlag(brush) | (compressed ? kCompressed : 0)), p);
}

void PlusWriter::drawRects(int penId, const std::vector<PlusRect>& rects, bool compressed)
{
    Payload p;
    p.u32(std::uint32_t(rects.size()));
    for (const PlusRect& r : rects)
        rect(p, r, compressed);
    record(0x400B, std::uint16_t((compressed ? kCompressed : 0) | penId), p);
}

void PlusWriter::fillPolygon(PlusBrush brush, const std::vector<PlusPoint>& pts, PlusPoints form)
{
    points(0x400C, brushFlag(brush), Payload().u32(brush.value), pts, form);
}

void PlusWriter::drawLines(int penId, const std::vector<PlusPoint>& pts, bool closed, PlusPoints form)
{
    // 0x2000 asks for a closing line from the last point to the first. The pen id shares the flags
    // word, so it must stay in the low byte.
    points(0x400D, std::uint16_t((closed ? 0x2000 : 0) | penId), Payload(), pts, form);
}

void PlusWriter::drawBeziers(int penId, const std::vector<PlusPoint>& pts, PlusPoints form)
{
    points(0x4019, std::uint16_t(penId), Payload(), pts, form);
}

void PlusWriter::fillEllipse(PlusBrush brush, PlusRect r, bool compressed)
{
    Payload p;
    p.u32(brush.value);
    record(0x400E, std::uint16_t(brushFlag(brush) | (compressed ? kCompressed : 0)), rect(p, r, compressed));
}

void PlusWriter::drawEllipse(int penId, PlusRect r, bool compressed)
{
    Payload p;
    record(0x400F, std::uint16_t((compressed ? kCompressed : 0) | penId), rect(p, r, compressed));
}

void PlusWriter::fillPie(PlusBrush brush, float startAngle, float sweepAngle, PlusRect r, bool compressed)
{
    Payload p;
    p.u32(brush.value).f32(startAngle).f32(sweepAngle);
    record(0x4010, std::uint16_t(brushFlag(brush) | (compressed ? kCompressed : 0)), rect(p, r, compressed));
}

void PlusWriter::drawPie(int penId, float startAngle, float sweepAngle, PlusRect r, bool compressed)
{
    Payload p;
    p.f32(startAngle).f32(sweepAngle);
    record(0x4011, std::uint16_t((compressed ? kCompressed : 0) | penId), rect(p, r, compressed));
}

void PlusWriter::drawArc(int penId, float startAngle, float sweepAngle, PlusRect r, bool compressed)
{
    Payload p;
    p.f32(startAngle).f32(sweepAngle);
    record(0x4012, std::uint16_t((compressed ? kCompressed : 0) | penId), rect(p, r, compressed));
}

void PlusWriter::fillPath(int pathId, PlusBrush brush)
{
    record(0x4014, std::uint16_t(brushFlag(brush) | pathId), Payload().u32(brush.value));
}

// The path id takes the flags, so the pen id goes into the data, unlike in the other draw calls.
void PlusWriter::drawPath(int pathId, int penId) { record(0x4015, std::uint16_t(pathId), Payload().u32(std::uint32_t(penId))); }

void PlusWriter::fillRegion(int regionId, PlusBrush brush)
{
    record(0x4013, std::uint16_t(brushFlag(brush) | regionId), Payload().u32(brush.value));
}

void PlusWriter::fillClosedCurve(PlusBrush brush, float tension, const std::vector<PlusPoint>& pts, bool winding,
                                 PlusPoints form)
{
    points(0x4016, std::uint16_t(brushFlag(brush) | (winding ? 0x2000 : 0)), Payload().u32(brush.value).f32(tension),
           pts, form);
}

void PlusWriter::drawClosedCurve(int penId, float tension, const std::vector<PlusPoint>& pts, PlusPoints form)
{
    points(0x4017, std::uint16_t(penId), Payload().f32(tension), pts, form);
}

void PlusWriter::drawCurve(int penId, float tension, int offset, int segments, const std::vector<PlusPoint>& pts,
                           PlusPoints form)
{
    // Offset and segment count select the part of the curve to draw and sit between the tension
    // and the point count that points() adds.
    points(0x4018, std::uint16_t(penId), Payload().f32(tension).u32(std::uint32_t(offset)).u32(std::uint32_t(segments)),
           pts, form);
}

void PlusWriter::drawImage(int imageId, PlusRect src, PlusRect dest, int attributesId, int srcUnit)
{
    Payload p;
    p.i32(attributesId).i32(srcUnit);
    rectF(p, src);
    rectF(p, dest);
    record(0x401A, std::uint16_t(imageId), p);
}

// The source rectangle is written as floats whatever the form; form applies to the destination
// points alone.
void PlusWriter::drawImagePoints(int imageId, PlusRect src, const std::vector<PlusPoint>& dest, int attributesId,
                                 int srcUnit, PlusPoints form)
{
    Payload p;
    p.i32(attributesId).i32(srcUnit);
    rectF(p, src);
    points(0x401B, std::uint16_t(imageId), p, dest, form);
}

void PlusWriter::drawString(int fontId, PlusBrush brush, PlusRect layout, const QString& text, int formatId)
{
    Payload p;
    // The length counts UTF-16 units, not bytes. Three characters take 6 bytes after 28 bytes of
    // fields, and record() pads the 34 to 36.
    p.u32(brush.value).i32(formatId).u32(std::uint32_t(text.size()));
    rectF(p, layout).utf16(text);
    record(0x401C, std::uint16_t(brushFlag(brush) | fontId), p);
}

// Only the glyph count is written, so positions must hold one point for each glyph; otherwise a
// reader takes the matrix or the glyph origins from the wrong place. Positions are floats here,
// and no flag for a point form is set.
void PlusWriter::drawDriverString(int fontId, PlusBrush brush, const std::vector<std::uint16_t>& glyphs,
                                  const std::vector<PlusPoint>& positions, std::uint32_t options,
                                  const std::optional<PlusMatrix>& transform)
{
    Payload p;
    p.u32(brush.value).u32(options).u32(transform ? 1 : 0).u32(std::uint32_t(glyphs.size()));
    for (std::uint16_t g : glyphs)
        p.u16(g);
    writePoints(p, positions, PlusPoints::Float);
    if (transform)
        matrix(p, *transform);
    record(0x4036, std::uint16_t(brushFlag(brush) | fontId), p);
}

void PlusWriter::stack(std::uint16_t type, std::uint32_t stackIndex) { record(type, 0, Payload().u32(stackIndex)); }

void PlusWriter::beginContainer(int pageUnit, PlusRect dest, PlusRect src, std::uint32_t stackIndex)
{
    Payload p;
    rectF(p, dest);
    rectF(p, src);
    record(0x4027, std::uint16_t(pageUnit), p.u32(stackIndex));
}

void PlusWriter::setWorldTransform(const PlusMatrix& m)
{
    Payload p;
    record(0x402A, 0, matrix(p, m));
}

// 0x2000 makes the new matrix apply after the current one instead of before it. The translate,
// scale and rotate records use the same bit.
void PlusWriter::multiplyWorldTransform(const PlusMatrix& m, bool postMultiply)
{
    Payload p;
    record(0x402C, postMultiply ? 0x2000 : 0, matrix(p, m));
}

void PlusWriter::translateWorldTransform(float dx, float dy, bool postMultiply)
{
    record(0x402D, postMultiply ? 0x2000 : 0, Payload().f32(dx).f32(dy));
}

void PlusWriter::scaleWorldTransform(float sx, float sy, bool postMultiply)
{
    record(0x402E, postMultiply ? 0x2000 : 0, Payload().f32(sx).f32(sy));
}

void PlusWriter::rotateWorldTransform(float angle, bool postMultiply)
{
    record(0x402F, postMultiply ? 0x2000 : 0, Payload().f32(angle));
}

void PlusWriter::setPageTransform(int unit, float scale) { record(0x4030, std::uint16_t(unit), Payload().f32(scale)); }

void PlusWriter::setClipRect(int combineMode, PlusRect r)
{
    Payload p;
    // The combine mode belongs in the second byte of the flags: mode 1 gives 0x0100.
    record(0x4032, std::uint16_t(combineMode << 8), rectF(p, r));
}

void PlusWriter::offsetClip(float dx, float dy) { record(0x4035, 0, Payload().f32(dx).f32(dy)); }

void PlusWriter::setRenderingOrigin(int x, int y) { record(0x401D, 0, Payload().i32(x).i32(y)); }

Payload PlusWriter::solidBrush(std::uint32_t argb) { return Payload().u32(kGraphicsVersion).u32(0).u32(argb); }

Payload PlusWriter::hatchBrush(int style, std::uint32_t fore, std::uint32_t back)
{
    return Payload().u32(kGraphicsVersion).u32(1).u32(std::uint32_t(style)).u32(fore).u32(back);
}

namespace {

// One count serves both arrays, so presetColors or blendValues must be as long as blendPositions.
// The positions come first, then the colours or factors.
void blend(Payload& p, const PlusGradient& g, bool colors)
{
    p.u32(std::uint32_t(g.blendPositions.size()));
    floats(p, g.blendPositions);
    if (colors) {
        for (std::uint32_t c : g.presetColors)
            p.u32(c);
    } else {
        floats(p, g.blendValues);
    }
}

} // namespace

// g.flags is written as given and also decides which optional blocks follow, in the order of the
// tests below. Bits 0x08 and 0x10 both take their data from blendValues, so setting both writes
// the same block twice.
Payload PlusWriter::linearGradientBrush(PlusRect r, std::uint32_t start, std::uint32_t end, const PlusGradient& g)
{
    Payload p;
    p.u32(kGraphicsVersion).u32(4).u32(g.flags).i32(g.wrapMode);
    rectF(p, r).u32(start).u32(end).u32(start).u32(end); // the reserved words repeat the colours, as GDI+ writes them
    if (g.flags & 0x02)
        matrix(p, g.transform);
    if (g.flags & 0x04)
        blend(p, g, true);
    if (g.flags & 0x08)
        blend(p, g, false);
    if (g.flags & 0x10)
        blend(p, g, false);
    return p;
}

Payload PlusWriter::pathGradientBrush(std::uint32_t center, PlusPoint centerPoint,
                                      const std::vector<std::uint32_t>& surrounding,
                                      const std::vector<PlusPoint>& boundary, const PlusGradient& g,
                                      const std::optional<Payload>& boundaryPath, std::optional<PlusPoint> focusScales)
{
    // The bits for a boundary path and focus scales are derived from the arguments, so callers
    // need not set them in g.flags. The other bits come from the caller and select the blocks
    // below.
    const std::uint32_t flags = g.flags | (boundaryPath ? 0x01 : 0) | (focusScales ? 0x40 : 0);
    Payload p;
    p.u32(kGraphicsVersion).u32(3).u32(flags).i32(g.wrapMode).u32(center).f32(centerPoint.x).f32(centerPoint.y);
    p.u32(std::uint32_t(surrounding.size()));
    for (std::uint32_t c : surrounding)
        p.u32(c);
    // A boundary path replaces the boundary points, which are then ignored. The path is preceded
    // by its size in bytes, the points by their count.
    if (boundaryPath) {
        p.u32(std::uint32_t(boundaryPath->size())).bytes(boundaryPath->data());
    } else {
        p.u32(std::uint32_t(boundary.size()));
        writePoints(p, boundary, PlusPoints::Float);
    }
    if (flags & 0x02)
        matrix(p, g.transform);
    if (flags & 0x04)
        blend(p, g, true);
    else if (flags & 0x08)
        blend(p, g, false);
    if (focusScales)
        p.u32(2).f32(focusScales->x).f32(focusScales->y);
    return p;
}

Payload PlusWriter::textureBrush(const Payload& image, int wrapMode, const std::optional<PlusMatrix>& transform)
{
    Payload p;
    p.u32(kGraphicsVersion).u32(2).u32(transform ? 0x02 : 0).i32(wrapMode);
    if (transform)
        matrix(p, *transform);
    // The image has no size field of its own, so it must come last and runs to the end of the
    // object.
    return p.bytes(image.data());
}

// The flags say which optional fields are present, and a reader walks the data in the order of the
// bits, so the writes below must follow the order of the set() calls. With only an end cap and a
// miter limit, the flags are 0x0004 | 0x0010 = 0x0014, and the cap is written before the limit. An
// empty dash pattern or compound line counts as absent.
Payload PlusWriter::pen(float width, const Payload& brush, const PlusPenStyle& s)
{
    std::uint32_t flags = 0;
    auto set = [&flags](bool present, std::uint32_t bit) { flags |= present ? bit : 0; };
    set(s.transform.has_value(), 0x0001);
    set(s.startCap.has_value(), 0x0002);
    set(s.endCap.has_value(), 0x0004);
    set(s.join.has_value(), 0x0008);
    set(s.miterLimit.has_value(), 0x0010);
    set(s.lineStyle.has_value(), 0x0020);
    set(s.dashedLineCap.has_value(), 0x0040);
    set(s.dashOffset.has_value(), 0x0080);
    set(!s.dashPattern.empty(), 0x0100);
    set(s.alignment.has_value(), 0x0200);
    set(!s.compoundLine.empty(), 0x0400);
    set(s.customStartCap.has_value(), 0x0800);
    set(s.customEndCap.has_value(), 0x1000);

    Payload p;
    p.u32(kGraphicsVersion).u32(0).u32(flags).u32(std::uint32_t(s.unit)).f32(width);
    if (s.transform)
        matrix(p, *s.transform);
    if (s.startCap)
        p.i32(*s.startCap);
    if (s.endCap)
        p.i32(*s.endCap);
    if (s.join)
        p.i32(*s.join);
    if (s.miterLimit)
        p.f32(*s.miterLimit);
    if (s.lineStyle)
        p.i32(*s.lineStyle);
    if (s.dashedLineCap)
        p.i32(*s.dashedLineCap);
    if (s.dashOffset)
        p.f32(*s.dashOffset);
    if (!s.dashPattern.empty())
        floats(p.u32(std::uint32_t(s.dashPattern.size())), s.dashPattern);
    if (s.alignment)
        p.i32(*s.alignment);
    if (!s.compoundLine.empty())
        floats(p.u32(std::uint32_t(s.compoundLine.size())), s.compoundLine);
    // Each custom cap is preceded by its size in bytes. The start cap goes first, as its bit is
    // the lower one.
    for (const auto* cap : {&s.customStartCap, &s.customEndCap}) {
        if (*cap)
            p.u32(std::uint32_t((*cap)->size())).bytes((*cap)->data());
    }
    // The brush object closes the pen without a size field, so nothing may be written after it.
    return p.bytes(brush.data());
}

Payload PlusWriter::arrowCap(float width, float height, bool filled, float middleInset)
{
    Payload p;
    p.u32(kGraphicsVersion).u32(1).f32(width).f32(height).f32(middleInset).u32(filled ? 1 : 0);
    p.u32(0).u32(0).u32(0).f32(10).f32(1); // line start/end caps, join, miter limit, width scale
    return p.f32(0).f32(0).f32(0).f32(0);  // hot spots
}

Payload PlusWriter::pathCap(const std::optional<Payload>& fillPath, const std::optional<Payload>& linePath,
                            float baseInset)
{
    Payload p;
    // Bit 1 announces a fill path and bit 2 a line path. The loop at the end writes those present
    // in the same order, each after its size in bytes.
    p.u32(kGraphicsVersion).u32(0).u32((fillPath ? 1 : 0) | (linePath ? 2 : 0));
    p.u32(0).f32(baseInset).u32(0).u32(0).u32(0).f32(10).f32(1); // base cap .. width scale
    p.f32(0).f32(0).f32(0).f32(0);                                 // hot spots
    for (const auto* path : {&fillPath, &linePath}) {
        if (*path)
            p.u32(std::uint32_t((*path)->size())).bytes((*path)->data());
    }
    return p;
}

// Only the point count is stored, so types must hold one entry for each point. Points and types
// follow each other unpadded and the whole is aligned once: three float points take 12 + 24 + 3 =
// 39 bytes, padded to 40.
Payload PlusWriter::path(const std::vector<PlusPoint>& pts, const std::vector<std::uint8_t>& types, PlusPoints form,
                         bool runLength)
{
    const std::uint32_t flags = pointFlags(form) | (runLength ? 0x1000 : 0);
    Payload p;
    p.u32(kGraphicsVersion).u32(std::uint32_t(pts.size())).u32(flags);
    writePoints(p, pts, form);
    if (!runLength) {
        for (std::uint8_t t : types)
            p.u8(t);
    } else {
        // Writes pairs of a type and a run length, with runs cut at 63: 70 equal types become one
        // pair of 63 and one of 7. Since run starts at 1, i moves on each time.
        for (std::size_t i = 0; i < types.size();) {
            std::size_t run = 1;
            while (i + run < types.size() && types[i + run] == types[i] && run < 63)
                ++run;
            p.u8(types[i]).u8(std::uint8_t(run));
            i += run;
        }
    }
    return p.align4();
}

Payload PlusWriter::regionRect(PlusRect r)
{
    Payload p;
    p.u32(0x10000000);
    return rectF(p, r);
}

Payload PlusWriter::regionPath(const Payload& pathObject)
{
    return Payload().u32(0x10000001).u32(std::uint32_t(pathObject.size())).bytes(pathObject.data());
}

Payload PlusWriter::regionEmpty() { return Payload().u32(0x10000002); }
Payload PlusWriter::regionInfinite() { return Payload().u32(0x10000003); }

// A region is a tree written parent first: the combine type, then the whole left node, then the
// whole right one. Operands may be combinations themselves. Two rectangles of 20 bytes each give 4
// + 20 + 20 = 44 bytes.
Payload PlusWriter::regionCombine(int type, const Payload& left, const Payload& right)
{
    return Payload().u32(std::uint32_t(type)).bytes(left.data()).bytes(right.data());
}

// Nodes carry no version, so only the finished tree is wrapped here. nodeCount is written as given
// and not checked against root.
Payload PlusWriter::region(const Payload& root, int nodeCount)
{
    return Payload().u32(kGraphicsVersion).u32(std::uint32_t(nodeCount)).bytes(root.data());
}

Payload PlusWriter::pixelBitmap(int width, int height, int stride, std::uint32_t pixelFormat, const QByteArray& pixels,
                                const std::vector<std::uint32_t>& palette)
{
    Payload p;
    p.u32(kGraphicsVersion).u32(1).i32(width).i32(height).i32(stride).u32(pixelFormat).u32(0);
    // Only indexed pixel formats have this bit. For the others the palette argument is ignored and
    // the pixels follow at once.
    if (pixelFormat & 0x00010000) {
        p.u32(0).u32(std::uint32_t(palette.size()));
        for (std::uint32_t c : palette)
            p.u32(c);
    }
    return p.bytes(pixels);
}

Payload PlusWriter::compressedBitmap(int width, int height, const QByteArray& fileBytes)
{
    // The file's bytes run to the end of the object without a size field, unlike in
    // metafileImage(), which stores one.
    return Payload().u32(kGraphicsVersion).u32(1).i32(width).i32(height).i32(0).u32(0x0026200A).u32(1).bytes(fileBytes);
}

Payload PlusWriter::metafileImage(int type, const QByteArray& fileBytes)
{
    return Payload().u32(kGraphicsVersion).u32(2).u32(std::uint32_t(type)).u32(std::uint32_t(fileBytes.size())).bytes(fileBytes);
}

Payload PlusWriter::font(float emSize, int unit, int style, const QString& family)
{
    Payload p;
    p.u32(kGraphicsVersion).f32(emSize).u32(std::uint32_t(unit)).i32(style).u32(0).u32(std::uint32_t(family.size()));
    return p.utf16(family);
}

// Short form for the common fields; the rest keep the defaults of PlusStringFormat.
Payload PlusWriter::stringFormat(std::uint32_t flags, int alignment, int lineAlign, const std::vector<float>& tabStops,
                                 const std::vector<std::pair<int, int>>& ranges)
{
    PlusStringFormat format;
    format.flags = flags;
    format.alignment = alignment;
    format.lineAlign = lineAlign;
    format.tabStops = tabStops;
    format.ranges = ranges;
    return stringFormat(format);
}

Payload PlusWriter::stringFormat(const PlusStringFormat& f)
{
    Payload p;
    p.u32(kGraphicsVersion).u32(f.flags).u32(0x0409).u32(std::uint32_t(f.alignment)).u32(std::uint32_t(f.lineAlign));
    p.u32(0).u32(0x0409); // digit substitution, digit language
    p.f32(f.firstTabOffset).i32(f.hotkeyPrefix).f32(f.leadingMargin).f32(f.trailingMargin).f32(f.tracking);
    // Both counts come before either array, tab stops first, so the arrays below must keep that
    // order. Each range is a first position and a length.
    p.u32(std::uint32_t(f.trimming)).i32(int(f.tabStops.size())).i32(int(f.ranges.size()));
    floats(p, f.tabStops);
    for (const auto& [first, length] : f.ranges)
        p.i32(first).i32(length);
    return p;
}

Payload PlusWriter::imageAttributes(int wrapMode, std::uint32_t clampColor, int objectClamp)
{
    return Payload().u32(kGraphicsVersion).u32(0).u32(std::uint32_t(wrapMode)).u32(clampColor).i32(objectClamp).u32(0);
}

} // namespace emfwriter
