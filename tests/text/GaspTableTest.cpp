// How faces ask to be rasterized at each size: the 'gasp' table read from bytes and from the
// installed faces the player draws with.

#include "playback/text/FaceCache.h"
#include "playback/text/GaspTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

constexpr std::uint16_t kGridFit = 1, kDoGray = 2, kSymmetric = 4 | 8;
constexpr emf::GlyphRendering kGreyUnhinted{true, false}, kGreyHinted{true, true}, kAliasedHinted{false, true},
    kAliasedUnhinted{false, false};

QByteArray gaspBytes(std::uint16_t version, std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> ranges,
                     int count = -1)
{
    QByteArray bytes;
    const auto put = [&](std::uint16_t v) {
        bytes.append(char(v >> 8));
        bytes.append(char(v & 0xFF));
    };
    put(version);
    put(std::uint16_t(count < 0 ? int(ranges.size()) : count));
    for (const auto& [maxPpem, behaviour] : ranges) {
        put(maxPpem);
        put(behaviour);
    }
    return bytes;
}

TEST(GaspTable, RenderingBySize)
{
    // Liberation Sans's (and Arial's) table, a serif one whose grey range reaches 10 ppem, a
    // version 1 table asking for grey hinted glyphs everywhere, and one asking for none.
    const QByteArray sans = gaspBytes(1, {{8, kDoGray}, {17, kGridFit}, {0xFFFF, kGridFit | kDoGray}});
    const QByteArray serif = gaspBytes(0, {{10, kDoGray}, {17, kGridFit}, {0xFFFF, kGridFit | kDoGray}});
    const QByteArray everywhere = gaspBytes(1, {{0xFFFF, kGridFit | kDoGray | kSymmetric}});
    const QByteArray bare = gaspBytes(1, {{0xFFFF, 0}});
    struct Case {
        const QByteArray* table;
        int ppem;
        emf::GlyphRendering expected;
    };
    const Case cases[] = {
        {&sans, 6, kGreyUnhinted},      {&sans, 8, kGreyUnhinted},        {&sans, 9, kAliasedHinted},
        {&sans, 12, kAliasedHinted},    {&sans, 17, kAliasedHinted},      {&sans, 18, kGreyHinted},
        {&sans, 400, kGreyHinted},      {&serif, 10, kGreyUnhinted},      {&serif, 11, kAliasedHinted},
        {&serif, 18, kGreyHinted},      {&everywhere, 12, kGreyHinted},   {&bare, 12, kAliasedUnhinted},
    };
    for (const Case& c : cases) {
        const emf::GlyphRendering got = emf::GaspTable::parse(*c.table).renderingAt(c.ppem);
        EXPECT_EQ(got, c.expected) << "ppem " << c.ppem << " grey " << got.grey << " hinted " << got.hinted;
    }
}

TEST(GaspTable, BrokenTablesFallBackToGreyHinted)
{
    const QByteArray sans = gaspBytes(1, {{8, kDoGray}, {17, kGridFit}, {0xFFFF, kGridFit | kDoGray}});
    // Nothing, a header cut short, an unknown version: the default at every size.
    for (const QByteArray& table : {QByteArray(), sans.left(3), gaspBytes(2, {{17, kGridFit}})}) {
        const emf::GaspTable gasp = emf::GaspTable::parse(table);
        EXPECT_TRUE(gasp.isEmpty());
        EXPECT_EQ(gasp.renderingAt(12), kGreyHinted);
    }
    // A count past the data reads the whole ranges there are; past the last range (no closing
    // 0xFFFF) its behaviour goes on.
    const emf::GaspTable cut = emf::GaspTable::parse(gaspBytes(1, {{8, kDoGray}, {17, kGridFit}}, 40));
    EXPECT_EQ(cut.renderingAt(8), kGreyUnhinted);
    EXPECT_EQ(cut.renderingAt(30), kAliasedHinted);
    // Ranges that go back on themselves are not trusted past that point.
    const emf::GaspTable unsorted = emf::GaspTable::parse(gaspBytes(1, {{17, kGridFit}, {8, kDoGray}}));
    EXPECT_EQ(unsorted.renderingAt(8), kAliasedHinted);
}

TEST(GaspTable, InstalledFacesAskAsTheirTablesSay)
{
    struct Case {
        const char* family;
        int weight;
        int ppem;
        emf::GlyphRendering expected;
    };
    const Case cases[] = {
        {"Liberation Sans", 400, 8, kGreyUnhinted},  {"Liberation Sans", 400, 12, kAliasedHinted},
        {"Liberation Sans", 400, 24, kGreyHinted},   {"Liberation Sans", 700, 10, kGreyHinted},
        {"Liberation Serif", 400, 10, kGreyUnhinted}, {"Liberation Serif", 400, 11, kAliasedHinted},
        {"DejaVu Sans", 400, 12, kGreyHinted},       {"Carlito", 400, 12, kGreyHinted},
    };
    for (const Case& c : cases) {
        const auto face = emf::faceFor(emf::FaceKey{QString::fromLatin1(c.family), c.weight});
        ASSERT_TRUE(face->isValid()) << c.family;
        ASSERT_EQ(face->familyName(), QString::fromLatin1(c.family)) << "not installed";
        const emf::GlyphRendering got = face->renderingAt(c.ppem);
        EXPECT_EQ(got, c.expected) << c.family << " " << c.weight << " at " << c.ppem << ": grey " << got.grey
                                   << " hinted " << got.hinted;
    }
}

} // namespace
