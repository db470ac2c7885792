// The record walk: it ends after EMR_EOF, at the end of the bytes, or before the first broken
// record, and what came before that is played. The header's counts do not steer it.

#include "Fixtures.h"
#include "PreviewRender.h"
#include "metafile/Metafile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::putU32;

// Index in the metafile's object table. Index 0 stands for the metafile itself, so objects start
// at 1.
constexpr int kBlackBrush = 1;

// A header and a black square at (100, 100)-(400, 400) of a 794 x 1123 pixel reference page.
emfwriter::EmfWriter pageWithSquare()
{
    // Returned unfinished: the caller calls finish(), then alters or extends the bytes. The order
    // of the calls is the order of kSquareRecords.
    emfwriter::EmfWriter writer;
    writer.createBrush(kBlackBrush, 0, 0x000000);
    writer.selectObject(kBlackBrush);
    writer.rectangle(100, 100, 400, 400);
    return writer;
}

// The bytes of a finished page, cut before its EMR_EOF so that more can be appended.
QByteArray withoutEof(emfwriter::EmfWriter& writer)
{
    // EMR_EOF takes 20 bytes: type and size, then three more words. The header stays as finish()
    // wrote it.
    return writer.finish().chopped(20);
}

std::vector<std::uint32_t> walk(const emf::Metafile& metafile, bool* broken = nullptr)
{
    std::vector<std::uint32_t> types;
    // Declared outside the loop because the iterator itself is asked, after reaching the end,
    // whether a broken record stopped it.
    auto it = metafile.records().begin();
    for (; it != std::default_sentinel; ++it)
        types.push_back(it->type);
    if (broken)
        *broken = it.stoppedOnBrokenRecord();
    return types;
}

bool squareIsDrawn(const emf::Metafile& metafile)
{
    const QImage page = testsupport::renderPreview(metafile);
    // One pixel inside the square must be dark and one outside it light, so neither a blank page
    // nor an all-black one passes.
    return qGray(page.pixel(190, 190)) < 50 && qGray(page.pixel(500, 700)) > 200;
}

// Header, brush creation, selection and rectangle. EMR_EOF, type 14, is left out, so tests that
// keep it add it themselves.
const std::vector<std::uint32_t> kSquareRecords = {1, 39, 37, 43};

TEST(RecordWalk, EndsAfterEofAndIgnoresWhatFollows)
{
    auto writer = pageWithSquare();
    QByteArray data = writer.finish();
    // A well-formed rectangle of 8 + 16 = 24 bytes, so nothing but the EMR_EOF before it can end
    // the walk.
    data += emfwriter::Payload().u32(43).u32(24).rect(0, 0, 10, 10).data(); // after EMR_EOF
    const auto bytes = fixtures::toBytes(data);
    const auto metafile = emf::Metafile::fromBytes(fixtures::view(bytes));
    ASSERT_TRUE(metafile);
    bool broken = true;
    auto expected = kSquareRecords;
    expected.push_back(14);
    EXPECT_EQ(walk(*metafile, &broken), expected);
    EXPECT_FALSE(broken);
}

TEST(RecordWalk, StopsBeforeTheFirstBrokenRecordAndPlaysWhatCameBefore)
{
    struct Case {
        const char* name;
        QByteArray tail;
        bool broken;
    };
    const auto recordHead = [](std::uint32_t type, std::uint32_t size) {
        return emfwriter::Payload().u32(type).u32(size).data();
    };
    // Each tail with a head holds 24 bytes. A size of 22 would therefore fit and fails only as no
    // multiple of 4, while 0xFFFFFFFC is a multiple of 4 but in 32 bits would step 4 bytes back.
    // Four stray bytes are too few for a type and size.
    const std::vector<Case> cases = {
        {"size_zero", recordHead(43, 0) + QByteArray(16, '\0'), true},
        {"size_below_8", recordHead(43, 4) + QByteArray(16, '\0'), true},
        {"size_not_multiple_of_4", recordHead(43, 22) + QByteArray(16, '\0'), true},
        {"size_past_the_end", recordHead(43, 4096) + QByteArray(16, '\0'), true},
        {"size_near_4_gib", recordHead(43, 0xFFFFFFFC) + QByteArray(16, '\0'), true},
        {"four_stray_bytes", QByteArray(4, '\x01'), true},
        {"no_eof", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = pageWithSquare();
        const auto bytes = fixtures::toBytes(withoutEof(writer) + c.tail);
        const auto metafile = emf::Metafile::fromBytes(fixtures::view(bytes));
        ASSERT_TRUE(metafile);
        // Starts as the opposite of the expected answer, so the check fails if walk leaves it
        // untouched.
        bool broken = !c.broken;
        EXPECT_EQ(walk(*metafile, &broken), kSquareRecords);
        EXPECT_EQ(broken, c.broken);
        EXPECT_TRUE(squareIsDrawn(*metafile));
    }
}

TEST(RecordWalk, HeaderCountsThatDisagreeDoNotStopPlayback)
{
    struct Case {
        const char* name;
        std::uint32_t declaredBytes;
        std::uint32_t declaredRecords;
    };
    const std::vector<Case> cases = {
        {"counts_zero", 0, 0},
        {"counts_too_small", 108, 1},
        {"counts_too_large", 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = pageWithSquare();
        QByteArray data = writer.finish();
        // Offset 48 follows type and size (8), two rectangles (32), signature and version (8). The
        // record count is the next word, at 52.
        putU32(data, 48, c.declaredBytes);
        putU32(data, 52, c.declaredRecords);
        const auto bytes = fixtures::toBytes(data);
        const auto metafile = emf::Metafile::fromBytes(fixtures::view(bytes));
        ASSERT_TRUE(metafile);
        EXPECT_EQ(walk(*metafile).size(), kSquareRecords.size() + 1);
        EXPECT_TRUE(squareIsDrawn(*metafile));
    }
}

} // namespace
