// The EMF+ reader against broken and hostile input: objects continued over several records
// (whole, missing a piece, with a wrong total, interrupted or interleaved, claiming more than
// the file holds), counts and sizes that lie, region trees too deep; and every EMF+ record of
// the corpus's real files.

#include "Corpus.h"
#include "PlusFixtures.h"
#include "metafile/plus/DrawingRecords.h"
#include "metafile/plus/Objects.h"
#include "metafile/plus/RecordCheck.h"
#include "metafile/plus/TextRecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace emf::plus;
using emfwriter::Payload;
using emfwriter::PlusWriter;
using plusfixtures::plusPage;
using plusfixtures::plusRecordsOf;
namespace kind = emfwriter::plusobject;

// What a whole page yields once its object records are put together. It owns copies of the bytes,
// so it can outlive the page and the assembler.
struct Assembled {
    std::vector<std::pair<std::uint8_t, std::vector<std::byte>>> objects; // id and bytes, in order
    // Counts the chains given up on the way, plus one that was still open when the page ended.
    int dropped = 0;
};

// Feeds every EMF+ record of the page to an assembler the way a player does.
Assembled assemble(const emf::Metafile& page)
{
    Assembled out;
    // The file's size is the upper bound for any total a chain may claim, since an object can't
    // hold more bytes than the file it came from.
    ObjectAssembler assembler(page.bytes().size());
    for (const PlusRecord& r : plusRecordsOf(page)) {
        if (r.kind() != PlusRecordType::Object) {
            // The pieces of a chain must follow one another directly, so any other record ends an
            // open chain. Leaving this call out would let pieces join across a drawing record.
            assembler.interrupt();
            continue;
        }
        // The assembler returns an object only once it is whole: at once for an object in a single
        // record, and with the last piece for a chain. Every earlier piece gives an empty result.
        if (const auto object = assembler.add(r))
            out.objects.emplace_back(object->id, std::vector<std::byte>(object->data.begin(), object->data.end()));
    }
    // No later record can close a chain that is open at the end, so it counts as dropped too.
    out.dropped = assembler.droppedChains() + (assembler.pending() ? 1 : 0);
    return out;
}

// A bitmap of 200 x 100 32-bit pixels (80,000 bytes of rows): more than one comment holds.
Payload largeBitmap()
{
    QByteArray rows(200 * 100 * 4, '\0');
    // Stepping by 7 modulo 256 gives 0, 7, 14 and so on, so neighbouring bytes differ and a lost
    // or doubled byte shows when the assembled object is compared.
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = char(i * 7);
    // The stride of 800 is 200 pixels at 4 bytes each, with no padding between rows.
    return PlusWriter::pixelBitmap(200, 100, 800, 0x0026200A, rows);
}

std::vector<std::byte> bytesOf(const Payload& p) { return fixtures::toBytes(p.data()); }

TEST(PlusContinuedObjects, PutTogetherWholeChainsWithOrWithoutTheBitOnTheLastPiece)
{
    // A chain may mark its last piece as continued or leave the mark off. Both must end it,
    // because the total announced in the pieces tells when the object is complete.
    for (bool lastWithoutBit : {false, true}) {
        const auto page = plusPage([&](PlusWriter& w) {
            // The object is a little over 80,000 bytes, so pieces of 32,000 make three of them,
            // the last just over 16,000.
            w.continuedObject(kind::kImage, 4, largeBitmap(), 32000, lastWithoutBit);
            // An ordinary object right after the chain shows that the assembler has gone back to
            // its starting state.
            w.object(kind::kBrush, 5, PlusWriter::solidBrush(0xFF00FF00));
        });
        const Assembled a = assemble(*page);
        ASSERT_EQ(a.objects.size(), 2u) << lastWithoutBit;
        EXPECT_EQ(a.objects[0].first, 4);
        EXPECT_EQ(a.objects[0].second, bytesOf(largeBitmap()));
        EXPECT_EQ(a.dropped, 0);
        // The view points into a.objects, which stays alive and unchanged while the image is read
        // and inspected.
        const auto image = readObject({ObjectType::Image, 4, fixtures::view(a.objects[0].second)});
        ASSERT_TRUE(image && std::holds_alternative<Image>(*image));
        // The data holds the rows alone: 800 bytes times 100 rows, without the fields in front of
        // them.
        EXPECT_EQ(std::get<Bitmap>(std::get<Image>(*image)).data.size(), 80000u);
    }
}

// One piece of a continued object, written by hand: total size and the piece's bytes.
void piece(PlusWriter& w, int id, std::uint32_t total, const QByteArray& bytes, int type = kind::kImage)
{
    // The flags hold the continued bit 0x8000, the object type from bit 8 up and the id in the low
    // byte. The bit is set on every piece written here, the last one included.
    w.record(0x4008, std::uint16_t(0x8000 | (type << 8) | id), Payload().u32(total).bytes(bytes));
    // Each piece gets a comment of its own, so every chain built this way also crosses comment
    // boundaries.
    w.flush();
}

// Each case breaks one rule of a chain: same type, same id, same total, no other record in
// between, and pieces that add up exactly. The broken chain must give nothing and must not spoil
// the object after it.
TEST(PlusContinuedObjects, DropBrokenChainsAndKeepWhatFollows)
{
    const QByteArray data = largeBitmap().data();
    const std::uint32_t total = std::uint32_t(data.size());
    // The two pieces meet at byte 40,000 and together make up the object exactly, so a case that
    // uses both fails for the rule it breaks and not for missing bytes.
    const QByteArray first = data.left(40000), second = data.mid(40000);
    struct Case {
        const char* name;
        std::function<void(PlusWriter&)> write;
    };
    const std::vector<Case> cases = {
        {"missing the last piece", [&](PlusWriter& w) { piece(w, 4, total, first); }},
        {"missing a middle piece", [&](PlusWriter& w) {
             // The pieces cover bytes 0 to 29,999 and 60,000 to the end. They fall 30,000 bytes
             // short of the total, so the chain never completes.
             piece(w, 4, total, data.left(30000));
             piece(w, 4, total, data.mid(60000));
         }},
        {"a piece naming another total", [&](PlusWriter& w) {
             // The byte counts would fit the first total, so the differing total in the second
             // piece is the sole reason to drop the chain.
             piece(w, 4, total, first);
             piece(w, 4, total + 4, second);
         }},
        {"pieces overrunning the total", [&](PlusWriter& w) {
             // Both pieces agree on the total, but together they bring 8 bytes more than it
             // allows.
             piece(w, 4, total - 8, first);
             piece(w, 4, total - 8, second);
         }},
        {"a drawing record between the pieces", [&](PlusWriter& w) {
             piece(w, 4, total, first);
             // This record makes assemble() call interrupt(), so the second piece finds no open
             // chain to continue.
             w.fillRects(emfwriter::PlusBrush::color(0), {{0, 0, 1, 1}});
             piece(w, 4, total, second);
         }},
        {"pieces of two objects interleaved", [&](PlusWriter& w) {
             // Each piece names another id than the one before it, so no two of them join, and
             // none reaches the total alone.
             piece(w, 4, total, first);
             piece(w, 6, total, first);
             piece(w, 4, total, second);
             piece(w, 6, total, second);
         }},
        {"a piece of another type with the same id", [&](PlusWriter& w) {
             // Total and id match here. Only the type bits of the flags differ, so the id alone
             // must not decide what a piece belongs to.
             piece(w, 4, total, first);
             piece(w, 4, total, second, kind::kBrush);
         }},
        {"a total larger than the file", [&](PlusWriter& w) { piece(w, 4, 0xFFFFFFF0u, first); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = plusPage([&](PlusWriter& w) {
            c.write(w);
            // This brush fits in one record, so it must come out whatever state the broken chain
            // left behind.
            w.object(kind::kBrush, 9, PlusWriter::solidBrush(0xFF0000FF));
        });
        const Assembled a = assemble(*page);
        // Only the brush after the broken chain comes out whole, never a chain's bytes.
        ASSERT_EQ(a.objects.size(), 1u);
        EXPECT_EQ(a.objects[0].first, 9);
    }
}

// A claimed total past the size of the file is turned down on the first piece, before any space is
// set aside for it.
TEST(PlusContinuedObjects, AChainClaimingGigabytesNeverStarts)
{
    const auto page = plusPage([&](PlusWriter& w) { piece(w, 1, 0x7FFFFFFFu, QByteArray(64, 'x')); });
    ObjectAssembler assembler(page->bytes().size());
    const auto records = plusRecordsOf(*page);
    // Index 0 is the page's header record, so the piece is at index 1.
    EXPECT_FALSE(assembler.add(records.at(1)));
    // An empty result from add() could also mean that the chain is waiting for more. This second
    // test tells a refused chain from an open one.
    EXPECT_FALSE(assembler.pending());
}

// Unlike RecordCase, no values are compared here: reads only says whether the reader accepted the
// record, and every case expects false.
struct HostileCase {
    const char* name;
    std::function<void(PlusWriter&)> write; // one record after the header
    std::function<bool(const PlusRecord&)> reads;
};

// Turns a typed reader into a plain yes or no, so readers with different result types fit into one
// table. The reader is captured by value because the returned function outlives the parameter.
template <typename Read> std::function<bool(const PlusRecord&)> reads(Read read)
{
    return [read](const PlusRecord& r) { return read(r).has_value(); };
}

TEST(PlusHostileRecords, CountsPastTheEndAreRefusedBeforeAnythingIsAllocated)
{
    // Some of these counts turn harmless if the size is worked out in 32 bits. For DrawLines,
    // 0x20000000 points of 8 bytes are 2 to the power of 32, which wraps to 0 and would seem to
    // fit. The count has to be held against the bytes present without such a wrap.
    const std::vector<HostileCase> cases = {
        {"FillRects", [](PlusWriter& w) { w.record(0x400A, 0x8000, Payload().u32(0).u32(0x7FFFFFFF).rect(0, 0, 1, 1)); },
         reads(readFillRects)},
        {"FillPolygon relative", [](PlusWriter& w) { w.record(0x400C, 0x8800, Payload().u32(0).u32(0xFFFFFFFF).u32(0)); },
         reads(readFillPolygon)},
        {"DrawLines", [](PlusWriter& w) { w.record(0x400D, 0, Payload().u32(0x20000000).f32(0).f32(0)); },
         reads(readDrawLines)},
        {"DrawString", [](PlusWriter& w) {
             // Two bytes for each of 0x80000000 characters again make 2 to the power of 32, while
             // the record has room for just two characters.
             w.record(0x401C, 0x8000, Payload().u32(0).u32(0).u32(0x80000000).f32(0).f32(0).f32(9).f32(9).u32(0x410041));
         },
         reads(readDrawString)},
        {"DrawDriverString", [](PlusWriter& w) {
             // With 2 bytes per glyph and 8 per position, 0x19999999 glyphs need 4,294,967,290
             // bytes, just under the 32-bit limit. Eight bytes are there.
             w.record(0x4036, 0x8000, Payload().u32(0).u32(1).u32(0).u32(0x19999999).u32(0).u32(0));
         },
         reads(readDrawDriverString)},
        {"DrawCurve offset past the points", [](PlusWriter& w) {
             // Starting at point 3, one segment would need a point 4, but the last of the four
             // points has index 3.
             w.drawCurve(1, 0.5f, 3, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
         },
         reads(readDrawCurve)},
        {"DrawCurve segments overflowing", [](PlusWriter& w) {
             // The -1 is stored as 0xFFFFFFFF. Added to the offset of 1 in 32 bits it wraps to 0,
             // which would pass a plain comparison with the number of points.
             w.drawCurve(1, 0.5f, 1, -1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
         },
         reads(readDrawCurve)},
        {"DrawImagePoints with four points", [](PlusWriter& w) {
             // The record describes a parallelogram by exactly three corners, so a fourth point is
             // refused even though its bytes are all present.
             w.drawImagePoints(1, {0, 0, 1, 1}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
         },
         reads(readDrawImagePoints)},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto owned = plusfixtures::onePlusRecord(c.write);
        EXPECT_FALSE(c.reads(owned.record()));
        // The general check must reach the same verdict as the reader named in the case, so the
        // two can't drift apart.
        EXPECT_FALSE(readsAsTyped(owned.record()));
    }
}

TEST(PlusHostileObjects, CountsAndSizesThatLieAreRefused)
{
    const Payload version = Payload().u32(0xDBC01002);
    // Appends to a copy, so the shared version word stays as it is and each object starts with the
    // same valid field. A refusal then comes from what follows it.
    auto with = [&](const Payload& rest) { return Payload(version).bytes(rest.data()); };
    // The sizes lie in different ways. Some counts ask for far more than the few bytes that
    // follow. Others disagree with a neighbouring field: the second path has 4 points but a run
    // for 2, and a bitmap row of 10 pixels needs 40 bytes where the stride says 8. The negative
    // height and the zero-length run are wrong in themselves, however many bytes there are.
    const std::vector<std::pair<const char*, plusfixtures::OwnedObject>> cases = {
        {"path point count", plusfixtures::ownedObject(kind::kPath, with(Payload().u32(0x40000000).u32(0x4000).u32(0)))},
        {"path runs short of the points", plusfixtures::ownedObject(
             kind::kPath, with(Payload().u32(4).u32(0x5000).i16(0).i16(0).i16(1).i16(1).i16(2).i16(2).i16(3).i16(3)
                                   .u8(0).u8(2).u16(0)))},
        {"path run of length zero", plusfixtures::ownedObject(
             kind::kPath, with(Payload().u32(1).u32(0x5000).i16(0).i16(0).u8(0).u8(0).u8(0).u8(1)))},
        {"region path longer than the region", plusfixtures::ownedObject(
             kind::kRegion, with(Payload().u32(0).u32(0x10000001).u32(1000).bytes(PlusWriter::path({}, {}).data())))},
        {"region node of unknown type", plusfixtures::ownedObject(kind::kRegion, with(Payload().u32(0).u32(0x10000007)))},
        {"blend colour count", plusfixtures::ownedObject(
             kind::kBrush, with(Payload().u32(4).u32(0x04).i32(0).f32(0).f32(0).f32(1).f32(1).u32(0).u32(0).u32(0).u32(0)
                                    .u32(0x10000000).f32(0).u32(0)))},
        {"surrounding colour count", plusfixtures::ownedObject(
             kind::kBrush, with(Payload().u32(3).u32(0).i32(0).u32(0).f32(0).f32(0).u32(0xFFFFFFFF).u32(0)))},
        {"dash count", plusfixtures::ownedObject(
             kind::kPen, with(Payload().u32(0).u32(0x100).u32(0).f32(1).u32(0x3FFFFFFF).f32(1)))},
        {"bitmap rows past the end", plusfixtures::ownedObject(
             kind::kImage, with(Payload().u32(1).i32(0x7FFFFFFF).i32(0x7FFFFFFF).i32(0x7FFFFFFC).u32(0x0026200A).u32(0)))},
        {"bitmap stride below its row", plusfixtures::ownedObject(
             kind::kImage, PlusWriter::pixelBitmap(10, 1, 8, 0x0026200A, QByteArray(40, 'x')))},
        {"bitmap of negative height", plusfixtures::ownedObject(
             kind::kImage, PlusWriter::pixelBitmap(1, -1, 4, 0x0026200A, QByteArray(4, 'x')))},
        {"palette count", plusfixtures::ownedObject(
             kind::kImage, with(Payload().u32(1).i32(1).i32(1).i32(4).u32(0x00030803).u32(0).u32(0).u32(0x40000000)))},
        {"metafile size", plusfixtures::ownedObject(kind::kImage, with(Payload().u32(2).u32(3).u32(0x7FFFFFFF).u32(0)))},
        {"font name length", plusfixtures::ownedObject(
             kind::kFont, with(Payload().f32(12).u32(3).i32(0).u32(0).u32(0x7FFFFFFF).u32(0x410041)))},
        {"negative tab stop count", plusfixtures::ownedObject(kind::kStringFormat, [] {
             // Starts from a format the writer makes itself and spoils one field, so the refusal
             // can be put down to the count alone.
             Payload p = PlusWriter::stringFormat();
             QByteArray bytes = p.data();
             // The offset is tied to the writer's layout, with 52 bytes in front of the count. As
             // a signed number the new value is -1.
             fixtures::putU32(bytes, 52, 0xFFFFFFFF); // TabstopCount
             return Payload().bytes(bytes);
         }())},
    };
    for (const auto& [name, object] : cases)
        EXPECT_FALSE(readObject(object.bytes())) << name;
}

// Unions nested depth deep down their left side: depth combine words, the innermost rectangle,
// then the right-hand rectangles from the innermost union out.
Payload nestedRegion(int depth)
{
    // The nodes are stored parent first, then the whole left side, then the right. For depth 2
    // that gives union, union, innermost rectangle, inner right, outer right.
    Payload nodes;
    for (int i = 0; i < depth; ++i)
        nodes.u32(2);
    nodes.bytes(PlusWriter::regionRect({0, 0, 1, 1}).data());
    for (int i = 0; i < depth; ++i)
        nodes.bytes(PlusWriter::regionRect({float(i), 0, 1, 1}).data());
    return PlusWriter::region(nodes);
}

TEST(PlusHostileObjects, RegionTreesDeeperThanTheLimitAreRefused)
{
    const auto deepest = readObject(plusfixtures::ownedObject(kind::kRegion, nestedRegion(kMaxRegionDepth)).bytes());
    ASSERT_TRUE(deepest);
    // Each level adds one union and one right-hand rectangle, and the innermost rectangle comes on
    // top, hence 2 * depth + 1 nodes.
    EXPECT_EQ(std::get<Region>(*deepest).nodes.size(), std::size_t(2 * kMaxRegionDepth + 1));
    // One level more must fail, which together with the case above fixes the limit exactly.
    EXPECT_FALSE(readObject(plusfixtures::ownedObject(kind::kRegion, nestedRegion(kMaxRegionDepth + 1)).bytes()));
    // Far deeper than any stack would take if the depth were not bounded.
    EXPECT_FALSE(readObject(plusfixtures::ownedObject(kind::kRegion, nestedRegion(100000)).bytes()));
}

// The corpus manifest's word on each real file: "dual", "only" or "" (no EMF+).
std::map<std::string, std::string> manifestPlusKinds()
{
    std::map<std::string, std::string> kinds;
    // corpusDir() is dereferenced without a test, so call this only after the check that skips
    // when there is no corpus.
    std::ifstream manifest(*testsupport::corpusDir() / "emf" / "MANIFEST.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        // The key is the text before the first tab. On a line without a tab, find() gives npos and
        // the whole line becomes the key.
        const std::string file = line.substr(0, line.find('\t'));
        if (line.find("EMF+: yes (dual") != std::string::npos)
            kinds[file] = "dual";
        else if (line.find("EMF+: yes (EMF+ only") != std::string::npos)
            kinds[file] = "only";
        else
            kinds[file] = "";
    }
    return kinds;
}

TEST(PlusCorpus, EveryRecordAndObjectOfTheRealFilesReads)
{
    // This has to come before manifestPlusKinds(), which relies on the corpus directory being
    // there.
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const auto manifest = manifestPlusKinds();
    int dual = 0, only = 0;
    for (const auto& path : testsupport::corpusFiles("real")) {
        // The manifest lists files with their folder, so the prefix is needed for the lookup to
        // match.
        const std::string name = "real/" + path.filename().string();
        SCOPED_TRACE(name);
        const auto page = emf::Metafile::open(path.string());
        ASSERT_TRUE(page);
        const auto header = findPlusHeader(*page);
        // Uses the same three words as the manifest map, so the two can be compared directly.
        // Inside this loop the name hides the namespace alias kind.
        const std::string kind = !header ? "" : header->dual ? "dual" : "only";
        // A file the manifest doesn't list is compared with "?", which matches none of the three
        // words, so it fails instead of passing unnoticed.
        EXPECT_EQ(kind, manifest.count(name) ? manifest.at(name) : "?");
        dual += kind == "dual";
        only += kind == "only";

        ObjectAssembler assembler(page->bytes().size());
        int records = 0, objects = 0;
        forEachPlusRecord(*page, [&](const emf::Record&, const PlusRecord& r) {
            ++records;
            if (r.kind() != PlusRecordType::Object) {
                assembler.interrupt();
                EXPECT_TRUE(readsAsTyped(r)) << plusRecordName(r.type) << " at " << r.offset;
            } else if (const auto object = assembler.add(r)) {
                // Reached only when an object is whole. The earlier pieces of a chain give no
                // object and are not read one by one.
                ++objects;
                EXPECT_TRUE(readObject(*object)) << objectTypeName(object->type) << " at " << r.offset;
            }
        });
        // In real files every chain must close properly, so a single drop points to the reader or
        // the assembler.
        EXPECT_EQ(assembler.droppedChains(), 0);
        // EMF+ records and a header must occur together: a file with records but no header fails,
        // and so does the reverse.
        EXPECT_EQ(records > 0, header.has_value());
    }
    std::cout << "[ corpus   ] real files with EMF+: " << dual << " dual, " << only << " EMF+-only\n";
    // Without these two tests an empty file list would pass, since the loop would check nothing.
    EXPECT_GT(dual, 0);
    EXPECT_GT(only, 0);
}

// There is no expectation on what is read, because these files may be refused at any point. The
// test passes when every walk comes to its end.
TEST(PlusCorpus, MalformedAndHostileFilesWalkWithoutAFault)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    for (const std::string family : {"malformed", "hostile"}) {
        for (const auto& path : testsupport::corpusFiles(family)) {
            // A file that doesn't open as a metafile has no records to walk, and refusing it is an
            // acceptable outcome here.
            const auto page = emf::Metafile::open(path.string());
            if (!page)
                continue;
            ObjectAssembler assembler(page->bytes().size());
            forEachPlusRecord(*page, [&](const emf::Record&, const PlusRecord& r) {
                if (r.kind() != PlusRecordType::Object) {
                    // The verdict is dropped on purpose: the call is there to run the typed
                    // readers over damaged data.
                    readsAsTyped(r);
                    assembler.interrupt();
                } else if (const auto object = assembler.add(r)) {
                    readObject(*object);
                }
            });
        }
    }
}

} // namespace
