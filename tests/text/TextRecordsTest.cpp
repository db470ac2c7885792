// Reading the text records: EMRTEXT layouts, the small and poly forms, and the font record in
// its three sizes.

#include "TextFixtures.h"

#include "metafile/ObjectRecords.h"
#include "metafile/TextRecords.h"

#include <gtest/gtest.h>

using namespace textfixtures;

namespace {

// ETO option bits as they sit in the record. The tests pass them through RunFields.options, and
// they can be combined, as kSmallChars | kNoRect is below.
constexpr std::uint32_t kNoRect = 0x0100, kSmallChars = 0x0200, kPdy = 0x2000, kOpaque = 0x0002;

TEST(TextRecords, ExtTextOutWCarriesCharactersAdvancesAndRectangle)
{
    // The third character does not fit in eight bits, so a reader that narrowed the text would
    // fail here. The QRect is built from two corner points because that form keeps 30 and 40 as
    // right and bottom; the x, y, width, height form would store one less than the sum.
    RunFields run{10, 20, utf16(u"Ab€"), {7, 8, 9}, kOpaque, QRect(QPoint(1, 2), QPoint(30, 40))};
    // Mode 2 differs from the fixture's default of 1, so the check below shows that the value
    // really comes from the record.
    const OneRecord r(kExtTextOutW, extTextOutPayload(kExtTextOutW, run, 2));
    const auto read = emf::readExtTextOutRecord(r.record());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->graphicsMode, 2u);
    EXPECT_EQ(read->run.reference, (emf::PointL{10, 20}));
    EXPECT_EQ(read->run.text, u"Ab€");
    EXPECT_FALSE(read->run.eightBit);
    EXPECT_EQ(read->run.dx, (std::vector<std::int32_t>{7, 8, 9}));
    ASSERT_TRUE(read->run.rectangle);
    EXPECT_EQ(*read->run.rectangle, (emf::RectL{1, 2, 30, 40}));
}

TEST(TextRecords, ExtTextOutAKeepsBytesForTheCharset)
{
    RunFields run{0, 0, bytes("\xE1\xE2"), {5, 6}};
    const OneRecord r(kExtTextOutA, extTextOutPayload(kExtTextOutA, run));
    const auto read = emf::readExtTextOutRecord(r.record());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->run.eightBit);
    // Each byte is only widened to one UTF-16 unit: 0xE1 becomes 0x00E1, with neither sign
    // extension nor charset decoding. The eightBit flag tells the caller that decoding is still to
    // be done.
    EXPECT_EQ(read->run.text, (std::u16string{u'\xE1', u'\xE2'}));
    EXPECT_EQ(read->run.dx.size(), 2u);
}

TEST(TextRecords, PdyRunsCarryTwoAdvancesPerCharacter)
{
    // With ETO_PDY the advances are pairs, so two characters need four values: (256, 256) and
    // (2677, 256). The reader returns them as one flat list in stored order.
    RunFields run{0, 0, utf16(u"hi"), {256, 256, 2677, 256}, kPdy};
    const OneRecord r(kExtTextOutW, extTextOutPayload(kExtTextOutW, run));
    const auto read = emf::readExtTextOutRecord(r.record());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->run.dx, (std::vector<std::int32_t>{256, 256, 2677, 256}));
}

// ETO_NO_RECT: the rectangle may be written anyway or left out; both layouts read the same.
TEST(TextRecords, NoRectRunsReadWithOrWithoutTheRectangleWritten)
{
    for (bool omit : {false, true}) {
        RunFields run{3, 4, utf16(u"xyz"), {1, 2, 3}, kNoRect};
        // The option bit stays set in both passes and only the layout changes. Without the 16
        // bytes of the rectangle, the advance offset that follows it moves from byte 36 of the
        // EMRTEXT to byte 20.
        run.omitRect = omit;
        const OneRecord r(kExtTextOutW, extTextOutPayload(kExtTextOutW, run));
        const auto read = emf::readExtTextOutRecord(r.record());
        ASSERT_TRUE(read) << "omitted " << omit;
        EXPECT_EQ(read->run.text, u"xyz") << "omitted " << omit;
        EXPECT_EQ(read->run.dx, (std::vector<std::int32_t>{1, 2, 3})) << "omitted " << omit;
        EXPECT_FALSE(read->run.rectangle) << "omitted " << omit;
    }
}

// Both cases patch their own copy of one valid payload, so each failure has a single cause.
TEST(TextRecords, BrokenOffsetsAreRefusedOrLoseOnlyTheAdvances)
{
    RunFields run{0, 0, utf16(u"abc"), {1, 2, 3}};
    emfwriter::Payload p = extTextOutPayload(kExtTextOutW, run);
    QByteArray data = p.data();

    // A string running past the record: refused.
    QByteArray longString = data;
    const std::uint32_t chars = 1000;
    // The payload starts after the record's type and size. Bounds (16 bytes), graphics mode (4)
    // and two scales (8) put the EMRTEXT at 28, and the character count follows its 8-byte
    // reference point. A count of 1000 claims 2000 bytes of UTF-16 where three characters were
    // written.
    std::memcpy(longString.data() + 28 + 8, &chars, 4);
    emfwriter::Payload broken;
    broken.bytes(longString);
    EXPECT_FALSE(emf::readExtTextOutRecord(OneRecord(kExtTextOutW, broken).record()));

    // Advances past the record: the run is kept, laid out with the font's own advances.
    QByteArray farAdvances = data;
    const std::uint32_t offDx = 4096;
    // The advance offset comes after the reference point, count, string offset, options and
    // rectangle: 8 + 4 + 4 + 4 + 16 = 36.
    std::memcpy(farAdvances.data() + 28 + 36, &offDx, 4);
    emfwriter::Payload lost;
    lost.bytes(farAdvances);
    // The temporary OneRecord is gone after this statement, so the result must own its text and
    // advances and not point into the record's bytes.
    const auto read = emf::readExtTextOutRecord(OneRecord(kExtTextOutW, lost).record());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->run.text, u"abc");
    EXPECT_TRUE(read->run.dx.empty());
}

TEST(TextRecords, SmallTextOutInItsFourLayouts)
{
    struct Case {
        std::uint32_t options;
        bool rectangle;
    };
    // Character width and rectangle vary independently, which gives the four layouts. The
    // rectangle is expected exactly when kNoRect is clear.
    for (const Case c : {Case{0, true}, Case{kSmallChars, true}, Case{kNoRect, false}, Case{kSmallChars | kNoRect, false}}) {
        // The run has a rectangle in every case, so its absence after reading is due to the option
        // alone.
        RunFields run{100, 50, utf16(u"Text8"), {}, c.options, QRect(QPoint(5, 6), QPoint(70, 80))};
        const auto read = emf::readSmallTextOutRecord(OneRecord(kSmallTextOut, smallTextOutPayload(run)).record());
        ASSERT_TRUE(read) << c.options;
        EXPECT_EQ(read->run.reference, (emf::PointL{100, 50})) << c.options;
        EXPECT_EQ(read->run.text, u"Text8") << c.options;
        EXPECT_FALSE(read->run.eightBit) << "small characters are Unicode already";
        EXPECT_EQ(read->run.rectangle.has_value(), c.rectangle) << c.options;
        EXPECT_TRUE(read->run.dx.empty());
    }
}

TEST(TextRecords, PolyTextOutReadsEveryRun)
{
    // The runs differ in length, advances and rectangle, so data taken from the wrong run would
    // show up.
    const std::vector<RunFields> runs = {RunFields{10, 10, utf16(u"one"), {5, 5, 5}},
                                       RunFields{10, 40, utf16(u"two!"), {}, kOpaque, QRect(0, 0, 50, 20)}};
    const auto read = emf::readPolyTextOutRecord(OneRecord(kPolyTextOutW, polyTextOutPayload(kPolyTextOutW, runs)).record());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->runs.size(), 2u);
    EXPECT_EQ(read->runs[0].text, u"one");
    EXPECT_EQ(read->runs[0].dx.size(), 3u);
    EXPECT_EQ(read->runs[1].text, u"two!");
    EXPECT_EQ(read->runs[1].reference, (emf::PointL{10, 40}));
    EXPECT_TRUE(read->runs[1].dx.empty());

    // A count of runs the record cannot hold is refused.
    emfwriter::Payload p = polyTextOutPayload(kPolyTextOutW, runs);
    QByteArray data = p.data();
    const std::uint32_t many = 1u << 20;
    // The run count follows the same 28 bytes of bounds, mode and scales. Replacing 2 with 1048576
    // leaves the run data itself intact.
    std::memcpy(data.data() + 28, &many, 4);
    emfwriter::Payload broken;
    broken.bytes(data);
    EXPECT_FALSE(emf::readPolyTextOutRecord(OneRecord(kPolyTextOutW, broken).record()));
}

// EMR_EXTCREATEFONTINDIRECTW: a plain LOGFONT, a LOGFONTEX (full name, style, script) and a
// LOGFONTEXDV with its design vector.
TEST(TextRecords, FontRecordInEverySize)
{
    // Builds the payload by hand. extraBytes acts only as a switch: any positive value appends the
    // whole extension, not that many bytes.
    const auto font = [](int extraBytes, bool designVector) {
        emfwriter::Payload p;
        p.u32(3);
        // Height, width, escapement, orientation and weight, in LOGFONT order.
        p.i32(-49).i32(25).i32(900).i32(900).i32(700);
        // The fourth byte is the character set, read back as 204 below.
        p.u8(1).u8(1).u8(0).u8(204).u8(0).u8(0).u8(0).u8(0x22);
        const QString face = QStringLiteral("Arial");
        p.utf16(face);
        // The face name field has a fixed 32 units, so "Arial" is followed by 27 zeros. With the
        // index, the plain payload comes to 4 + 20 + 8 + 64 = 96 bytes.
        for (qsizetype i = face.size(); i < 32; ++i)
            p.u16(0);
        if (extraBytes > 0) {
            const QString full = QStringLiteral("Arial Bold Italic");
            p.utf16(full);
            // The full name fills 64 units, and style and script take 32 each, so the extension
            // adds 256 bytes and the payload reaches 352.
            for (qsizetype i = full.size(); i < 64; ++i)
                p.u16(0);
            for (int i = 0; i < 64; ++i)
                p.u16(0); // style, script
        }
        // The second value is the number of axes and must match the values after it, here 400 and
        // 100.
        if (designVector)
            p.u32(0x08007664).u32(2).i32(400).i32(100);
        return p;
    };
    struct Case {
        const char* name;
        int extra;
        bool designVector;
    };
    for (const Case c : {Case{"LOGFONT", 0, false}, Case{"LOGFONTEX", 1, false}, Case{"LOGFONTEXDV", 1, true}}) {
        const auto read = emf::readExtCreateFontRecord(OneRecord(82, font(c.extra, c.designVector)).record());
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->index, 3u) << c.name;
        EXPECT_EQ(read->font.height, -49) << c.name;
        EXPECT_EQ(read->font.width, 25) << c.name;
        EXPECT_EQ(read->font.escapement, 900) << c.name;
        EXPECT_EQ(read->font.weight, 700) << c.name;
        EXPECT_EQ(read->font.charSet, 204) << c.name;
        EXPECT_EQ(read->font.faceName, u"Arial") << c.name;
        EXPECT_EQ(read->font.fullName, c.extra ? u"Arial Bold Italic" : u"") << c.name;
        // A record without a design vector must give an empty list, not leftover values.
        const std::vector<std::int32_t> axes = c.designVector ? std::vector<std::int32_t>{400, 100} : std::vector<std::int32_t>{};
        EXPECT_EQ(read->font.designVector, axes) << c.name;
    }
}

} // namespace
