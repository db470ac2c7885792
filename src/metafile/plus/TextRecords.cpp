/*
 * Decodes two text-drawing records, one holding characters and a layout rectangle, the other
 * glyphs with a position each. Both read fields in stored order and give nothing when the cursor
 * runs out.
 */
#include "metafile/plus/TextRecords.h"

#include "metafile/plus/PlusRecord.h"

namespace emf::plus {

std::optional<DrawStringRecord> readDrawString(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawStringRecord r;
    r.fontId = record.lowByte();
    r.brush = readBrushRef(c, record.hasFlag(kFlagSolidColor));
    r.formatId = c.u32();
    const std::uint32_t length = c.u32();
    r.layout = readRectF(c);
    const auto chars = c.takeArray(length, 2);
    // Checked before reserve, so a length the record cannot meet reserves nothing.
    if (!c.ok())
        return std::nullopt;
    ByteCursor text(chars);
    r.text.reserve(length);
    for (std::uint32_t i = 0; i < length; ++i)
        r.text.push_back(char16_t(text.u16()));
    return r;
}

std::optional<DrawDriverStringRecord> readDrawDriverString(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    DrawDriverStringRecord r;
    r.fontId = record.lowByte();
    r.brush = readBrushRef(c, record.hasFlag(kFlagSolidColor));
    r.options = c.u32();
    const std::uint32_t matrixPresent = c.u32();
    const std::uint32_t count = c.u32();
    // Dividing keeps a huge count from wrapping, as count * 10 could; with 25 bytes left, 2 glyphs
    // pass.
    if (!c.ok() || count > c.remaining() / 10) // a glyph and its position: 2 + 8 bytes
        return std::nullopt;
    r.glyphs.resize(count);
    for (std::uint16_t& g : r.glyphs)
        g = c.u16();
    if (!readPoints(c, count, PointForm::Float, r.positions))
        return std::nullopt;
    // The matrix follows the positions, though its presence word precedes the glyphs; any nonzero
    // word counts.
    if (matrixPresent)
        r.transform = readMatrix(c);
    if (!c.ok())
        return std::nullopt;
    return r;
}

} // namespace emf::plus
