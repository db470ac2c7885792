// The typed record readers: a good record reads; the same record cut anywhere before its end
// gives nothing (and never reads past the cut: each record is held in a buffer of exactly its
// size, which the sanitizer build checks); counts, offsets and sizes that cannot fit give nothing.

#include "Fixtures.h"
#include "metafile/CommentRecord.h"
#include "metafile/DrawingRecords.h"
#include "metafile/Header.h"
#include "metafile/ObjectRecords.h"
#include "metafile/RegionRecords.h"
#include "metafile/StateRecords.h"
#include "metafile/TextRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using emfwriter::Payload;
using Reader = std::function<bool(const emf::Record&)>;

// The readers return different record types, so each is wrapped into one yes/no signature to fit a
// single table. The value read is thrown away: these cases tell whether a record is accepted, and
// the last test looks at contents.
template <typename Read> Reader reads(Read read)
{
    return [read](const emf::Record& record) { return read(record).has_value(); };
}

// One record and the reader meant for it. The payload leaves out the 8 bytes of type and size that
// start a record, while offsets stored inside a payload count from the start of the record, so
// they are 8 larger than the position in the payload.
struct ReaderCase {
    const char* name;
    std::uint32_t type;
    QByteArray payload;
    Reader reader;
};

// A BITMAPINFOHEADER for a 2 x 2, 24-bit bitmap and its 16 bytes of rows.
QByteArray smallDib()
{
    // The header fields add up to 40 bytes, the number in the first of them. A row of two 3-byte
    // pixels is 6 bytes, padded to 8, so two rows give the 16 bytes stated as image size and the
    // whole comes to 56.
    Payload p;
    p.u32(40).i32(2).i32(2).u16(1).u16(24).u32(0).u32(16).i32(0).i32(0).u32(0).u32(0);
    for (int i = 0; i < 16; ++i)
        p.u8(0x80);
    return p.data();
}

// A region header of 32 bytes and 16 bytes for each rectangle, so callers state 32 + 16 * rects as
// its size: 64 for two. The rectangles are separate upright strips, 0 to 5, 10 to 15 and so on,
// which stay inside the fixed bounds of 100 up to ten of them.
QByteArray regionData(int rects)
{
    Payload p;
    p.u32(32).u32(1).u32(std::uint32_t(rects)).u32(std::uint32_t(16 * rects)).rect(0, 0, 100, 100);
    for (int i = 0; i < rects; ++i)
        p.rect(i * 10, 0, i * 10 + 5, 100);
    return p.data();
}

// Five 4-byte fields, eight single bytes and a face name of exactly 32 UTF-16 units: 20 + 8 + 64 =
// 92 bytes. Cutting the name to 31 units leaves room for at least one terminating zero, and
// "Arial" is followed by 27 of them.
QByteArray logFont(const QString& face)
{
    Payload p;
    p.i32(-12).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    QString padded = face.left(31);
    padded += QString(32 - padded.size(), QChar(0));
    p.utf16(padded);
    return p.data();
}

// EMR_EXTTEXTOUTW: the fixed fields, EMRTEXT, then the advances, then the string (at the end,
// so that every cut loses part of it).
QByteArray extTextOut()
{
    // Counted from the start of the record: 8 bytes of type and size, 16 of bounds, 12 for the
    // mode and two scales, 40 of EMRTEXT. That puts the advances at 76, the string after two
    // 4-byte advances at 84, and the end of the record at 88.
    const int offDx = 8 + 16 + 12 + 40;
    const int offString = offDx + 8;
    Payload p;
    p.rect(0, 0, 10, 10).u32(1).f32(1).f32(1);
    p.i32(5).i32(6).u32(2).u32(std::uint32_t(offString)).u32(0).rect(0, 0, 0, 0).u32(std::uint32_t(offDx));
    p.i32(7).i32(8);
    p.utf16("Hi");
    return p.data();
}

// Each record here must need its very last word, because the test drops the payload's end in steps
// of 4 bytes and expects a refusal each time. A record ending in optional data would still read
// after a cut. That is why the extended pen is a user-styled one: for other pens missing style
// entries are merely dropped, as the last test shows.
std::vector<ReaderCase> goodRecords()
{
    const QByteArray dib = smallDib();
    // The bitmap header takes the 40 bytes from 32 to 72 and the rows the 16 bytes from 72 to 88,
    // which is where the record ends.
    const int dibOffset = 8 + 24; // after the six fixed words of a pattern brush
    return {
        {"u32", 17, Payload().u32(1).data(), reads(emf::readU32Record)},
        {"point", 27, Payload().i32(1).i32(2).data(), reads(emf::readPointRecord)},
        {"size", 9, Payload().i32(1).i32(2).data(), reads(emf::readSizeRecord)},
        {"rect", 43, Payload().rect(1, 2, 3, 4).data(), reads(emf::readRectRecord)},
        {"color", 24, Payload().u32(0x00FF00).data(), reads(emf::readColorRecord)},
        {"scale_extent", 31, Payload().i32(1).i32(2).i32(3).i32(4).data(), reads(emf::readScaleExtentRecord)},
        {"world_transform", 35, Payload().f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).data(),
         reads(emf::readWorldTransformRecord)},
        {"modify_world_transform", 36, Payload().f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(2).data(),
         reads(emf::readModifyWorldTransformRecord)},
        {"miter_limit", 58, Payload().f32(4).data(), reads(emf::readMiterLimitRecord)},
        {"text_justification", 120, Payload().i32(10).i32(2).data(), reads(emf::readTextJustificationRecord)},
        {"set_pixel", 15, Payload().i32(1).i32(2).u32(0xFF).data(), reads(emf::readSetPixelRecord)},
        {"polyline", 4, Payload().rect(0, 0, 9, 9).u32(3).i32(0).i32(0).i32(9).i32(0).i32(9).i32(9).data(),
         reads(emf::readPolyRecord)},
        {"polyline16", 87, Payload().rect(0, 0, 9, 9).u32(3).i16(0).i16(0).i16(9).i16(0).i16(9).i16(9).data(),
         reads(emf::readPolyRecord)},
        {"polypolygon16", 91,
         Payload().rect(0, 0, 9, 9).u32(2).u32(4).u32(2).u32(2).i16(0).i16(0).i16(1).i16(1).i16(2).i16(2).i16(3)
             .i16(3).data(),
         reads(emf::readPolyPolyRecord)},
        {"polydraw", 56, Payload().rect(0, 0, 9, 9).u32(2).i32(0).i32(0).i32(9).i32(9).u8(6).u8(2).align4().data(),
         reads(emf::readPolyDrawRecord)},
        {"round_rect", 44, Payload().rect(0, 0, 9, 9).i32(2).i32(2).data(), reads(emf::readRoundRectRecord)},
        {"arc", 45, Payload().rect(0, 0, 9, 9).i32(9).i32(0).i32(0).i32(9).data(), reads(emf::readArcRecord)},
        {"angle_arc", 41, Payload().i32(5).i32(5).u32(3).f32(0).f32(90).data(), reads(emf::readAngleArcRecord)},
        {"ext_flood_fill", 53, Payload().i32(5).i32(5).u32(0).u32(1).data(), reads(emf::readExtFloodFillRecord)},
        {"create_pen", 38, Payload().u32(1).u32(0).i32(1).i32(0).u32(0).data(), reads(emf::readCreatePenRecord)},
        {"ext_create_pen_user_style", 95,
         Payload().u32(1).u32(0).u32(0).u32(0).u32(0).u32(0x10007).u32(3).u32(0).u32(0).u32(0).u32(2).u32(4).u32(2)
             .data(),
         reads(emf::readExtCreatePenRecord)},
        {"create_brush", 39, Payload().u32(1).u32(2).u32(0).u32(3).data(), reads(emf::readCreateBrushIndirectRecord)},
        {"dib_pattern_brush", 94,
         Payload().u32(1).u32(0).u32(dibOffset).u32(40).u32(dibOffset + 40).u32(16).bytes(dib).data(),
         reads(emf::readCreateDibPatternBrushRecord)},
        {"ext_create_font", 82, Payload().u32(1).bytes(logFont("Arial")).data(), reads(emf::readExtCreateFontRecord)},
        {"create_palette", 49, Payload().u32(1).u16(0x300).u16(2).u32(0xFF).u32(0xFF00).data(),
         reads(emf::readCreatePaletteRecord)},
        {"set_palette_entries", 50, Payload().u32(1).u32(0).u32(2).u32(0xFF).u32(0xFF00).data(),
         reads(emf::readSetPaletteEntriesRecord)},
        {"resize_palette", 51, Payload().u32(1).u32(16).data(), reads(emf::readResizePaletteRecord)},
        {"ext_select_clip_rgn", 75, Payload().u32(32 + 32).u32(1).bytes(regionData(2)).data(),
         reads(emf::readExtSelectClipRgnRecord)},
        {"fill_rgn", 71, Payload().rect(0, 0, 9, 9).u32(32 + 16).u32(1).bytes(regionData(1)).data(),
         reads(emf::readRegionPaintRecord)},
        {"frame_rgn", 72, Payload().rect(0, 0, 9, 9).u32(32 + 16).u32(1).i32(1).i32(1).bytes(regionData(1)).data(),
         reads(emf::readRegionPaintRecord)},
        {"ext_text_out_w", 84, extTextOut(), reads(emf::readExtTextOutRecord)},
        {"comment", 70, Payload().u32(8).u32(0x2B464D45).u32(0).data(), reads(emf::readCommentRecord)},
        {"header", 1,
         Payload().rect(0, 0, 9, 9).rect(0, 0, 99, 99).u32(emf::kEmfSignature).u32(0x10000).u32(0).u32(0).u16(1)
             .u16(0).u32(0).u32(0).u32(0).i32(800).i32(600).i32(200).i32(150).data(),
         reads(emf::parseHeader)},
    };
}

TEST(RecordReaders, ReadAWholeRecordAndRefuseEveryCutOfIt)
{
    for (const ReaderCase& c : goodRecords()) {
        SCOPED_TRACE(c.name);
        // Cuts go by whole 4-byte words, so a payload of another length would not be cut at its
        // true last word. A case that breaks this is a mistake in the table and ends the test.
        ASSERT_EQ(c.payload.size() % 4, 0);
        EXPECT_TRUE(c.reader(fixtures::makeRecord(c.type, c.payload).record()));
        // The cut is the number of payload bytes kept, from 0, where only type and size remain, to
        // one word short of the whole. The polyline's 44 bytes give eleven cuts, 0 to 40.
        for (int cut = 0; cut < c.payload.size(); cut += 4) {
            const auto owned = fixtures::makeRecord(c.type, c.payload, cut);
            EXPECT_FALSE(c.reader(owned.record())) << "cut to " << cut << " payload bytes";
        }
    }
}

TEST(RecordReaders, RefuseCountsOffsetsAndSizesThatCannotFit)
{
    // Several numbers are chosen so that 32-bit arithmetic would wrap to something that fits.
    // 0x40000001 points of 4 bytes come to 4 bytes, just what the record holds; the polygon counts
    // 0xFFFFFFFF and 2 add up to the stated total of 1; the brush offset 0xFFFFFFF0 plus 0x30
    // lands on 32. Likewise 0x40000000 words, 0x10000000 rectangles of 16 bytes and 0x80000000
    // characters of 2 bytes all come to 0. In the text cases 0x00690048 is "Hi" as one
    // little-endian word.
    const std::vector<ReaderCase> cases = {
        {"polyline_2e31_points", 4, Payload().rect(0, 0, 1, 1).u32(0x80000000u).i32(0).i32(0).data(),
         reads(emf::readPolyRecord)},
        {"polyline16_count_wrapping_32_bits", 87, Payload().rect(0, 0, 1, 1).u32(0x40000001u).i16(0).i16(0).data(),
         reads(emf::readPolyRecord)},
        {"polypolygon_counts_summing_past_2e32", 8,
         Payload().rect(0, 0, 1, 1).u32(2).u32(1).u32(0xFFFFFFFFu).u32(2).i32(0).i32(0).data(),
         reads(emf::readPolyPolyRecord)},
        {"polypolygon_2e30_polygons", 8, Payload().rect(0, 0, 1, 1).u32(0x40000000u).u32(1).u32(1).i32(0).i32(0).data(),
         reads(emf::readPolyPolyRecord)},
        {"polydraw_types_missing", 56, Payload().rect(0, 0, 1, 1).u32(1).i32(0).i32(0).data(),
         reads(emf::readPolyDrawRecord)},
        {"ext_create_pen_2e30_user_entries", 95,
         Payload().u32(1).u32(0).u32(0).u32(0).u32(0).u32(0x10007).u32(3).u32(0).u32(0).u32(0).u32(0x40000000u)
             .u32(1).data(),
         reads(emf::readExtCreatePenRecord)},
        {"dib_brush_offset_wrapping_32_bits", 94,
         Payload().u32(1).u32(0).u32(0xFFFFFFF0u).u32(0x30).u32(32).u32(0).bytes(smallDib()).data(),
         reads(emf::readCreateDibPatternBrushRecord)},
        {"dib_brush_bits_past_end", 94,
         Payload().u32(1).u32(0).u32(32).u32(40).u32(72).u32(0x7FFFFFFF).bytes(smallDib()).data(),
         reads(emf::readCreateDibPatternBrushRecord)},
        {"palette_entries_missing", 50, Payload().u32(1).u32(0).u32(0xFFFFFFFFu).u32(0).data(),
         reads(emf::readSetPaletteEntriesRecord)},
        {"resize_palette_too_large", 51, Payload().u32(1).u32(0x10000).data(), reads(emf::readResizePaletteRecord)},
        {"region_2e28_rectangles", 75,
         Payload().u32(48).u32(1).u32(32).u32(1).u32(0x10000000u).u32(0).rect(0, 0, 1, 1).rect(0, 0, 1, 1).data(),
         reads(emf::readExtSelectClipRgnRecord)},
        {"region_header_size_past_end", 75,
         Payload().u32(48).u32(1).u32(0xFFFFFFF0u).u32(1).u32(1).u32(0).rect(0, 0, 1, 1).rect(0, 0, 1, 1).data(),
         reads(emf::readExtSelectClipRgnRecord)},
        {"region_data_size_past_end", 71, Payload().rect(0, 0, 1, 1).u32(0xFFFFFFF8u).u32(1).bytes(regionData(1)).data(),
         reads(emf::readRegionPaintRecord)},
        {"text_2e31_chars", 84,
         Payload().rect(0, 0, 1, 1).u32(1).f32(1).f32(1).i32(0).i32(0).u32(0x80000000u).u32(76).u32(0)
             .rect(0, 0, 0, 0).u32(0).u32(0x00690048).data(),
         reads(emf::readExtTextOutRecord)},
        {"text_string_offset_past_end", 84,
         Payload().rect(0, 0, 1, 1).u32(1).f32(1).f32(1).i32(0).i32(0).u32(2).u32(0xFFFFFFFCu).u32(0)
             .rect(0, 0, 0, 0).u32(0).u32(0x00690048).data(),
         reads(emf::readExtTextOutRecord)},
        {"comment_size_past_end", 70, Payload().u32(0xFFFFFFF8u).u32(0).data(), reads(emf::readCommentRecord)},
        {"ext_select_clip_rgn_bad_mode", 75, Payload().u32(0).u32(9).data(), reads(emf::readExtSelectClipRgnRecord)},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No cut is passed, so the payload arrives whole and the refusal has to come from what its
        // fields claim.
        EXPECT_FALSE(c.reader(fixtures::makeRecord(c.type, c.payload).record()));
    }
}

TEST(RecordReaders, KeepWhatIsUsableWhenOptionalPartsAreMissing)
{
    // Advances that do not fit are dropped, the text stays.
    const auto text = fixtures::makeRecord(
        84, Payload().rect(0, 0, 1, 1).u32(1).f32(1).f32(1).i32(0).i32(0).u32(2).u32(76).u32(0).rect(0, 0, 0, 0)
                .u32(0xFFFFFF00u).utf16("Hi").data());
    // The string offset 76 points right behind the fixed fields, where "Hi" stands, while the
    // offset of the advances, 0xFFFFFF00, lies far past the end. The owning record has a name so
    // that it outlives the checks on the result.
    const auto run = emf::readExtTextOutRecord(text.record());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->run.text, u"Hi");
    EXPECT_TRUE(run->run.dx.empty());
    // A pen that is not user-styled but announces style entries it does not carry.
    const auto pen = fixtures::makeRecord(
        95, Payload().u32(1).u32(0).u32(0).u32(0).u32(0).u32(0x10000).u32(3).u32(0).u32(0xFF).u32(0).u32(16).data());
    const auto created = emf::readExtCreatePenRecord(pen.record());
    ASSERT_TRUE(created);
    // The record announces 16 entries and ends there. The width checked next shows that the rest
    // of the pen is kept.
    EXPECT_TRUE(created->pen.styleEntries.empty());
    EXPECT_EQ(created->pen.width, 3);
    // EMR_EXTSELECTCLIPRGN with RGN_COPY and no region: back to the whole surface.
    const auto reset = emf::readExtSelectClipRgnRecord(fixtures::makeRecord(75, Payload().u32(0).u32(5).data()).record());
    ASSERT_TRUE(reset);
    // The result is present but holds no region. Callers can thus tell a request to reset the clip
    // from a record that could not be read, which gives no result at all.
    EXPECT_FALSE(reset->region);
}

} // namespace
