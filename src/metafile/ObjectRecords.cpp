/*
 * Decodes the records that create pens, brushes, fonts and palettes, and those that change a
 * palette. The readers take fields from a cursor in record order and test it after a batch of
 * reads, so a short record ends in nullopt. Counts are compared with the bytes left before a
 * vector is sized by them. Bitmaps of pens and brushes go through readDibBits, which gets the
 * record itself with the stored offsets and sizes.
 */
#include "metafile/ObjectRecords.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

namespace emf {

namespace {

constexpr std::size_t kLogFontSize = 92;
constexpr std::size_t kLogFontPanoseSize = 320;
constexpr std::uint32_t kDesignVectorSignature = 0x08007664;
constexpr std::uint32_t kMaxDesignAxes = 16;
constexpr std::uint32_t kMaxPaletteEntries = 0xFFFF;

// A fixed field of UTF-16 characters, cut at the first NUL.
std::u16string readFixedString(ByteCursor& c, std::size_t chars)
{
    std::u16string text;
    bool ended = false;
    // The loop reads on past the NUL so that the cursor moves over the whole field; stopping early
    // would start the next field inside this one. A face name "Arial" in a field of 32 gives 5
    // characters and still moves 64 bytes.
    for (std::size_t i = 0; i < chars; ++i) {
        const char16_t ch = c.u16();
        if (ch == 0)
            ended = true;
        if (!ended)
            text.push_back(ch);
    }
    return text;
}

LogFont readLogFont(ByteCursor& c)
{
    LogFont f;
    f.height = c.i32();
    f.width = c.i32();
    f.escapement = c.i32();
    f.orientation = c.i32();
    f.weight = c.i32();
    f.italic = c.u8();
    f.underline = c.u8();
    f.strikeOut = c.u8();
    f.charSet = c.u8();
    f.outPrecision = c.u8();
    f.clipPrecision = c.u8();
    f.quality = c.u8();
    f.pitchAndFamily = c.u8();
    // The fields above take 28 bytes (five of 4 and eight of 1), and 32 characters take 64, which
    // together make the 92 of kLogFontSize.
    f.faceName = readFixedString(c, 32);
    return f;
}

std::vector<PaletteEntry> readPaletteEntries(ByteCursor& c, std::uint32_t count)
{
    std::vector<PaletteEntry> entries;
    // An entry takes 4 bytes. Dividing the bytes left avoids the 32-bit overflow of count * 4,
    // where 0x40000001 would come out as 4 and pass.
    if (count > kMaxPaletteEntries || count > c.remaining() / 4) {
        // Asking for one byte more than is left makes the caller's own ok() test reject the
        // record, so a bad count is not mistaken for an empty palette.
        c.take(c.remaining() + 1); // fails the cursor
        return entries;
    }
    entries.resize(count);
    for (PaletteEntry& e : entries) {
        e.red = c.u8();
        e.green = c.u8();
        e.blue = c.u8();
        e.flags = c.u8();
    }
    return entries;
}

} // namespace

std::optional<CreatePenRecord> readCreatePenRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    CreatePenRecord r;
    r.index = c.u32();
    r.pen.style = c.u32();
    // The width is stored as a point of which only x is used; y has to be read too, or the colour
    // would be taken from the wrong place.
    r.pen.width = readPointL(c).x;
    r.pen.color = readColorRef(c);
    if (!c.ok())
        return std::nullopt;
    return r;
}

std::optional<CreatePenRecord> readExtCreatePenRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    CreatePenRecord r;
    r.index = c.u32();
    const std::uint32_t offBmi = c.u32();
    const std::uint32_t cbBmi = c.u32();
    const std::uint32_t offBits = c.u32();
    const std::uint32_t cbBits = c.u32();
    r.pen.extended = true;
    r.pen.style = c.u32();
    r.pen.width = static_cast<std::int32_t>(c.u32());
    r.pen.brushStyle = c.u32();
    r.pen.color = readColorRef(c);
    r.pen.hatch = c.u32();
    const std::uint32_t entries = c.u32();
    if (!c.ok())
        return std::nullopt;
    // Some recorders leave the count set on pens that are not user-styled and write no
    // entries; only a user-styled pen needs them to be present.
    const bool userStyled = (r.pen.style & pen::kStyleMask) == pen::kUserStyle;
    // With 12 bytes left, up to 3 entries are read. A count of 5 then leaves the list empty, or
    // rejects the record if the pen is user-styled.
    if (entries <= c.remaining() / 4) {
        r.pen.styleEntries.resize(entries);
        for (std::uint32_t& e : r.pen.styleEntries)
            e = c.u32();
    } else if (userStyled) {
        return std::nullopt;
    }
    // The result is not tested here, so an unreadable pattern does not reject the pen, unlike in
    // readBitmapBrush.
    if (cbBmi != 0)
        r.pen.pattern = readDibBits(record, offBmi, cbBmi, offBits, cbBits, 0);
    return r;
}

std::optional<CreateBrushRecord> readCreateBrushIndirectRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    CreateBrushRecord r;
    r.index = c.u32();
    r.brush.style = c.u32();
    r.brush.color = readColorRef(c);
    r.brush.hatch = c.u32();
    if (!c.ok())
        return std::nullopt;
    return r;
}

namespace {

// Serves both bitmap brush records, which share one field layout. Style and monochrome come from
// the caller, not from the record, and a brush without a readable bitmap is refused.
std::optional<CreateBrushRecord> readBitmapBrush(const Record& record, std::uint32_t style, bool monochrome)
{
    ByteCursor c = record.cursor();
    CreateBrushRecord r;
    r.index = c.u32();
    const std::uint32_t usage = c.u32();
    const std::uint32_t offBmi = c.u32();
    const std::uint32_t cbBmi = c.u32();
    const std::uint32_t offBits = c.u32();
    const std::uint32_t cbBits = c.u32();
    if (!c.ok())
        return std::nullopt;
    r.brush.style = style;
    r.brush.monochrome = monochrome;
    r.brush.pattern = readDibBits(record, offBmi, cbBmi, offBits, cbBits, usage);
    if (!r.brush.pattern)
        return std::nullopt;
    return r;
}

} // namespace

std::optional<CreateBrushRecord> readCreateDibPatternBrushRecord(const Record& record)
{
    return readBitmapBrush(record, brush::kDibPatternPt, false);
}

std::optional<CreateBrushRecord> readCreateMonoBrushRecord(const Record& record)
{
    return readBitmapBrush(record, brush::kPattern, true);
}

std::optional<CreateFontRecord> readExtCreateFontRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    CreateFontRecord r;
    r.index = c.u32();
    // Measured after the index, so the sizes compared below cover the font structure alone.
    const std::size_t fontBytes = c.remaining();
    if (fontBytes < kLogFontSize)
        return std::nullopt;
    r.font = readLogFont(c);
    // Up to the size of a LOGFONTPANOSE the font is a plain LOGFONT; beyond it comes the
    // LOGFONTEXW extension and a design vector.
    if (fontBytes > kLogFontPanoseSize) {
        r.font.fullName = readFixedString(c, 64);
        r.font.style = readFixedString(c, 32);
        r.font.script = readFixedString(c, 32);
        // The design vector is read through a copy of the cursor. If the record ends after the
        // names, only dv fails; c stays good and the font is returned without a vector.
        ByteCursor dv = c;
        const std::uint32_t signature = dv.u32();
        const std::uint32_t axes = dv.u32();
        if (dv.ok() && signature == kDesignVectorSignature && axes <= kMaxDesignAxes) {
            for (std::uint32_t i = 0; i < axes; ++i)
                r.font.designVector.push_back(dv.i32());
            // A vector that is cut short is dropped whole, so no font carries just some of its
            // axes.
            if (!dv.ok())
                r.font.designVector.clear();
        }
    }
    if (!c.ok())
        return std::nullopt;
    return r;
}

std::optional<CreatePaletteRecord> readCreatePaletteRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    CreatePaletteRecord r;
    r.index = c.u32();
    c.u16(); // version, 0x0300
    const std::uint16_t count = c.u16();
    // A 16-bit count cannot exceed kMaxPaletteEntries, so here only the bytes left can refuse it.
    r.entries = readPaletteEntries(c, count);
    if (!c.ok())
        return std::nullopt;
    return r;
}

std::optional<SetPaletteEntriesRecord> readSetPaletteEntriesRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    SetPaletteEntriesRecord r;
    r.index = c.u32();
    r.start = c.u32();
    const std::uint32_t count = c.u32();
    r.entries = readPaletteEntries(c, count);
    if (!c.ok())
        return std::nullopt;
    return r;
}

std::optional<ResizePaletteRecord> readResizePaletteRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    ResizePaletteRecord r;
    r.index = c.u32();
    r.entries = c.u32();
    // 0xFFFF entries still pass; 0x10000 is refused.
    if (!c.ok() || r.entries > kMaxPaletteEntries)
        return std::nullopt;
    return r;
}

} // namespace emf
