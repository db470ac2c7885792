/*
 * Checks the readers that turn raw EMF bitmap records into typed structures, on well-formed
 * records and on damaged ones. A record comes either from a fixture helper that writes into a page
 * metafile, out of which written() cuts it, or from a Payload filled field by field, which raw()
 * frames. RawRecord owns the bytes and record() wraps them for a reader, so the RawRecord has to
 * outlive the read. A refusal shows as an empty optional.
 */
#include "Fixtures.h"

#include "metafile/BitmapRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace fixtures;

namespace {

// A record as the reader sees it: type and size words, then the payload.
struct RawRecord {
    QByteArray bytes;
    // The type is taken from the first byte alone, which is enough because EMF record types stay
    // below 256. The cast to an unsigned byte keeps values from 0x80 up from being sign-extended.
    emf::Record record() const { return {std::uint32_t(std::uint8_t(bytes[0])), 0, span(bytes)}; }
};

RawRecord raw(std::uint32_t type, const emfwriter::Payload& payload)
{
    emfwriter::Payload whole;
    // The size word counts the two header words and the padding: a 5-byte payload gives 8 + 8 =
    // 16, matching what align4() appends.
    whole.u32(type).u32(std::uint32_t(8 + ((payload.size() + 3) & ~3))).bytes(payload.data()).align4();
    return {whole.data()};
}

// The record a fixture helper writes, taken out of its metafile.
RawRecord written(std::function<void(emfwriter::EmfWriter&)> write)
{
    // An empty page is finished first to learn where added records start. If it takes 200 bytes,
    // before is 180, and a second page of 300 bytes yields the 100 bytes from 180 on. This relies
    // on pageWriter() producing the same opening records both times.
    auto w = pageWriter();
    const int before = int(w.finish().size()) - 20; // without EMR_EOF
    auto again = pageWriter();
    write(again);
    const QByteArray bytes = again.finish();
    return {bytes.mid(before, bytes.size() - before - 20)};
}

const Dib kDib = rgbDib(24, {{0xFF0000, 0x00FF00}});
const Dib kMask = indexedDib(1, {0, 0xFFFFFF}, {{1, 0}});

TEST(BitmapRecords, BlockTransfersReadTheirSourcesAndMasks)
{
    const auto patBlt = emf::readBitBltRecord(written([](auto& w) { bitBlt(w, QRect(1, 2, 30, 40), 0x00F00021); }).record());
    ASSERT_TRUE(patBlt);
    EXPECT_EQ(patBlt->rop, 0x00F00021u);
    EXPECT_FALSE(patBlt->source.bitmap);
    EXPECT_EQ(patBlt->source.rect.cx, 30); // a BitBlt's source is as large as its destination

    // Passing a source size makes the same helper write a StretchBlt record, whose source extent
    // is stored separately and so may differ from the destination's 30 x 40.
    const auto stretch = emf::readStretchBltRecord(
        written([](auto& w) { bitBlt(w, QRect(1, 2, 30, 40), 0x00CC0020, &kDib, QPoint(1, 0), QSize(1, 1)); }).record());
    ASSERT_TRUE(stretch && stretch->source.bitmap);
    EXPECT_EQ(stretch->source.rect.x, 1);
    EXPECT_EQ(stretch->source.rect.cx, 1);
    EXPECT_EQ(stretch->source.bitmap->bits.size(), std::size_t(kDib.bits.size()));

    const auto mask = emf::readMaskBltRecord(
        written([](auto& w) { maskBlt(w, QRect(0, 0, 2, 1), 0x55CC0020, &kDib, &kMask, QPoint(3, 4)); }).record());
    ASSERT_TRUE(mask && mask->source.bitmap && mask->mask.bitmap);
    EXPECT_EQ(mask->mask.origin, (emf::PointL{3, 4}));
    EXPECT_EQ(mask->mask.bitmap->info.size(), std::size_t(kMask.info.size()));

    const auto plg = emf::readPlgBltRecord(
        written([](auto& w) { plgBlt(w, QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QRect(0, 0, 2, 1), kDib); }).record());
    ASSERT_TRUE(plg && plg->source.bitmap);
    EXPECT_EQ(plg->corners[2], (emf::PointL{5, 6}));
    EXPECT_EQ(plg->source.rect.cx, 2);
    EXPECT_FALSE(plg->mask.bitmap);

    // Read from the low byte up, 0x01800000 holds 0x80 in its third byte, the constant alpha, and
    // 0x01 in its fourth, the alpha format.
    const auto blend = emf::readAlphaBlendRecord(
        written([](auto& w) { blendOrKey(w, kEmrAlphaBlend, QRect(0, 0, 9, 9), 0x01800000, kDib, QRect(0, 0, 2, 1)); }).record());
    ASSERT_TRUE(blend);
    EXPECT_EQ(blend->constantAlpha, 0x80);
    EXPECT_EQ(blend->alphaFormat, emf::kAcSrcAlpha);

    const auto keyed = emf::readTransparentBltRecord(
        written([](auto& w) { blendOrKey(w, kEmrTransparentBlt, QRect(0, 0, 9, 9), 0x00112233, kDib, QRect(0, 0, 2, 1)); }).record());
    ASSERT_TRUE(keyed);
    // The colour word is stored low byte first, so 0x00112233 has red 0x33, green 0x22 and blue
    // 0x11.
    EXPECT_EQ(keyed->transparent, (emf::ColorRef{0x33, 0x22, 0x11, 0}));
}

TEST(BitmapRecords, DibRecordsNeedTheirBitmap)
{
    const auto stretch = emf::readStretchDiBitsRecord(
        written([](auto& w) { stretchDiBits(w, QRect(1, 2, 3, 4), QRect(0, 0, 2, 1), 0x00CC0020, kDib); }).record());
    ASSERT_TRUE(stretch);
    EXPECT_EQ(stretch->destinationSize, (emf::SizeL{3, 4}));
    const auto device = emf::readSetDiBitsToDeviceRecord(
        written([](auto& w) { setDiBitsToDevice(w, QPoint(1, 2), QRect(0, 0, 2, 1), kDib, 0, 1); }).record());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->scanCount, 1u);

    // The payload fills the whole fixed part, 72 bytes plus the 8-byte header, with zero offsets
    // and sizes for the bitmap. The refusal is therefore due to the absent bitmap and not to a
    // short record.
    emfwriter::Payload noBitmap;
    noBitmap.rect(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i)
        noBitmap.i32(1);
    noBitmap.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0x00CC0020).i32(1).i32(1);
    EXPECT_FALSE(emf::readStretchDiBitsRecord(raw(kEmrStretchDiBits, noBitmap).record()));
}

struct BrokenCase {
    const char* name;
    RawRecord record;
    std::function<bool(const emf::Record&)> reads;
};

TEST(BitmapRecords, DeclaredRangesOutsideTheRecordAreRefused)
{
    // The size word is rewritten to the shortened length, so the record agrees with itself and the
    // reader has to notice that its inner ranges no longer fit. The record is taken by value, and
    // data() detaches the copy, leaving the caller's bytes as they were.
    auto cut = [](RawRecord r, int bytes) {
        r.bytes.chop(bytes);
        const std::uint32_t size = std::uint32_t(r.bytes.size());
        std::memcpy(r.bytes.data() + 4, &size, 4);
        return r;
    };
    // Offsets count from the record's start, type and size words included.
    auto patched = [](RawRecord r, int offset, std::uint32_t value) {
        std::memcpy(r.bytes.data() + offset, &value, 4);
        return r;
    };
    const RawRecord blt = written([](auto& w) { bitBlt(w, QRect(0, 0, 2, 1), 0x00CC0020, &kDib); });
    // Without a bitmap the record ends with its fixed fields, so cutting 8 bytes removes the
    // source size.
    const RawRecord stretchBlt = written([](auto& w) { bitBlt(w, QRect(0, 0, 2, 1), 0x00CC0020, nullptr, {}, QSize(2, 1)); });
    const RawRecord masked = written([](auto& w) { maskBlt(w, QRect(0, 0, 2, 1), 0x55CC0020, &kDib, &kMask); });
    const RawRecord dibs = written([](auto& w) { stretchDiBits(w, QRect(0, 0, 2, 1), QRect(0, 0, 2, 1), 0x00CC0020, kDib); });
    // From here on the name hides the fixture helper bitBlt, so records made with that helper have
    // to be written above.
    auto bitBlt = [](const emf::Record& r) { return emf::readBitBltRecord(r).has_value(); };
    // The offset 0xFFFFFFF0 tests for wrap-around: adding a 40-byte info size in 32 bits would
    // give 24, which looks like a place inside the record.
    const std::vector<BrokenCase> cases = {
        {"bits run past the end", patched(blt, 96, 1 << 20), bitBlt},
        {"info offset past the end", patched(blt, 84, 0xFFFFFFF0), bitBlt},
        {"bits cut off", cut(blt, 4), bitBlt},
        {"fixed part cut short", cut(stretchBlt, 8), [](const emf::Record& r) { return emf::readStretchBltRecord(r).has_value(); }},
        {"mask past the end", patched(masked, 124, 1 << 20), [](const emf::Record& r) { return emf::readMaskBltRecord(r).has_value(); }},
        {"DIB info size past the end", patched(dibs, 52, 1 << 20), [](const emf::Record& r) { return emf::readStretchDiBitsRecord(r).has_value(); }},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.reads(c.record.record()));
    }
    // The untouched record must still read, or the refusals above would prove nothing about the
    // damage.
    EXPECT_TRUE(bitBlt(blt.record()));
}

struct GradientCase {
    const char* name;
    std::uint32_t vertices, shapes, mode;
    std::vector<std::uint32_t> indexes;
    bool reads;
};

TEST(BitmapRecords, GradientFillCountsAreCheckedAgainstTheRecord)
{
    // Mode 0 takes two indexes a shape and mode 2 takes three. Nine vertexes would need 144 bytes
    // and five triangles 60 bytes of indexes, more than the payload holds, and with three vertexes
    // the highest valid index is 2.
    const std::vector<GradientCase> cases = {
        {"two rectangles", 3, 2, 0, {0, 1, 1, 2}, true},
        {"one triangle", 3, 1, 2, {0, 1, 2}, true},
        {"more vertexes than bytes", 9, 1, 0, {0, 1}, false},
        {"more shapes than bytes", 3, 5, 2, {0, 1, 2}, false},
        {"index past the vertexes", 3, 1, 2, {0, 1, 3}, false},
        {"unknown mode", 3, 1, 3, {0, 1, 2}, false},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.name);
        emfwriter::Payload p;
        p.rect(0, 0, 0, 0).u32(c.vertices).u32(c.shapes).u32(c.mode);
        // Three vertexes of 16 bytes are written whatever c.vertices claims, so a larger claim
        // runs past the data.
        for (int v = 0; v < 3; ++v)
            p.i32(v * 10).i32(v * 10).u16(0xFF00).u16(0).u16(0).u16(0);
        for (std::uint32_t i : c.indexes)
            p.u32(i);
        const auto read = emf::readGradientFillRecord(raw(kEmrGradientFill, p).record());
        EXPECT_EQ(read.has_value(), c.reads);
        if (read) {
            EXPECT_EQ(read->shapes.size(), c.shapes);
        }
    }
}

} // namespace
