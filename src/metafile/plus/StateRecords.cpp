/*
 * Decodes the records that change the drawing state: transforms, clips, saved states and rendering
 * modes. Those with data read it through a cursor and pass cursor and result to ifRead, which
 * gives the optional they return. Those that live wholly in the record's flags open no cursor and
 * return a plain value, since there is nothing in them that can run short. Some take from both,
 * such as the clip rectangle with its combine mode in the flags.
 */
#include "metafile/plus/StateRecords.h"

#include "metafile/plus/PlusRecord.h"

namespace emf::plus {

namespace {

constexpr std::uint16_t kFlagPostMultiply = 0x2000;

// Serves translation and scaling alike: both hold two floats, x first, and the order bit in the
// flags. The result doesn't say which it was, so the caller must go by the record's kind.
std::optional<TranslateScaleRecord> readPair(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    TranslateScaleRecord r;
    r.x = c.f32();
    r.y = c.f32();
    r.postMultiply = record.hasFlag(kFlagPostMultiply);
    return ifRead(c, r);
}

} // namespace

std::optional<StackRecord> readStackRecord(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    // The argument is evaluated before the body of ifRead begins, so the value has been read by
    // the time anything is tested there. The other one-line readers rely on the same order.
    return ifRead(c, StackRecord{c.u32()});
}

std::optional<BeginContainerRecord> readBeginContainer(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    BeginContainerRecord r;
    // The page unit comes from the flags, so the data starts directly with the destination
    // rectangle.
    r.pageUnit = record.lowByte();
    r.dest = readRectF(c);
    r.src = readRectF(c);
    r.stackIndex = c.u32();
    return ifRead(c, r);
}

std::optional<TransformRecord> readSetWorldTransform(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    // Setting replaces the transform, so there is no order of multiplication to choose and the
    // flag isn't looked at.
    return ifRead(c, TransformRecord{readMatrix(c), false});
}

std::optional<TransformRecord> readMultiplyWorldTransform(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    return ifRead(c, TransformRecord{readMatrix(c), record.hasFlag(kFlagPostMultiply)});
}

std::optional<TranslateScaleRecord> readTranslateWorldTransform(const PlusRecord& record) { return readPair(record); }
std::optional<TranslateScaleRecord> readScaleWorldTransform(const PlusRecord& record) { return readPair(record); }

std::optional<RotateRecord> readRotateWorldTransform(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    return ifRead(c, RotateRecord{c.f32(), record.hasFlag(kFlagPostMultiply)});
}

std::optional<PageTransformRecord> readSetPageTransform(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    return ifRead(c, PageTransformRecord{record.lowByte(), c.f32()});
}

CombineMode combineModeOf(const PlusRecord& record)
{
    // The mode is in bits 8 to 11: flags of 0x0400 give 4. The mask leaves out the four bits
    // above.
    return static_cast<CombineMode>((record.flags >> 8) & 0x0F);
}

std::optional<SetClipRectRecord> readSetClipRect(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    return ifRead(c, SetClipRectRecord{combineModeOf(record), readRectF(c)});
}

SetClipObjectRecord readSetClipObject(const PlusRecord& record)
{
    // The low byte names the clip object and the bits above it the combine mode, so one flags word
    // holds the whole record.
    return SetClipObjectRecord{combineModeOf(record), record.lowByte()};
}

std::optional<OffsetClipRecord> readOffsetClip(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    OffsetClipRecord r;
    r.dx = c.f32();
    r.dy = c.f32();
    return ifRead(c, r);
}

std::optional<RenderingOriginRecord> readSetRenderingOrigin(const PlusRecord& record)
{
    ByteCursor c = record.cursor();
    RenderingOriginRecord r;
    r.x = c.i32();
    r.y = c.i32();
    return ifRead(c, r);
}

AntiAliasMode readSetAntiAliasMode(const PlusRecord& record)
{
    // Bit 0 switches smoothing on and bits 1 to 7 hold the mode: flags of 0x0009 give true and
    // mode 4.
    return AntiAliasMode{record.hasFlag(0x0001), static_cast<SmoothingMode>((record.flags >> 1) & 0x7F)};
}

TextRenderingHint readSetTextRenderingHint(const PlusRecord& record)
{
    return static_cast<TextRenderingHint>(record.lowByte());
}

InterpolationMode readSetInterpolationMode(const PlusRecord& record)
{
    return static_cast<InterpolationMode>(record.lowByte());
}

PixelOffsetMode readSetPixelOffsetMode(const PlusRecord& record)
{
    return static_cast<PixelOffsetMode>(record.lowByte());
}

CompositingMode readSetCompositingMode(const PlusRecord& record)
{
    return static_cast<CompositingMode>(record.lowByte());
}

CompositingQuality readSetCompositingQuality(const PlusRecord& record)
{
    return static_cast<CompositingQuality>(record.lowByte());
}

// The contrast is wider than the low byte used by the modes above: it takes the low 12 bits, so
// 0xF00C gives 12.
std::uint16_t readSetTextContrast(const PlusRecord& record) { return record.flags & 0x0FFF; }

} // namespace emf::plus
