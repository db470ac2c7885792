/*
 * Prints a page's EMF+ records as text while checking that each can be read. Object records go
 * through an ObjectAssembler, which yields an object once its pieces are complete; other records
 * are checked on their own. The assembler keeps state between records, so it must see them in file
 * order and be told when another kind comes between.
 */
#include "PlusListing.h"

#include "metafile/Metafile.h"
#include "metafile/plus/Objects.h"
#include "metafile/plus/PlusWalk.h"
#include "metafile/plus/RecordCheck.h"

namespace {

// Objects are told apart by type and id; a continued piece says how large the whole will be.
void describeObject(std::FILE* out, const emf::plus::PlusRecord& record, bool whole, bool readable)
{
    const auto type = emf::plus::objectTypeOf(record);
    std::fprintf(out, " %s id=%u", emf::plus::objectTypeName(type), record.lowByte());
    // The total is the first four bytes of the data; a shorter piece is listed without it.
    if (record.hasFlag(emf::plus::kFlagContinued) && record.data.size() >= 4) {
        emf::ByteCursor c = record.cursor();
        std::fprintf(out, " piece of %u", c.u32());
    }
    // A piece that completes no object is not marked, as there is nothing to read yet.
    if (whole && !readable)
        std::fputs(" (unreadable)", out);
}

} // namespace

int listPlusRecords(const std::string& path, std::FILE* out)
{
    using namespace emf::plus;
    const auto metafile = emf::Metafile::open(path);
    if (!metafile) {
        std::fprintf(stderr, "quorvel-render: %s: not an enhanced metafile\n", path.c_str());
        return 1;
    }
    const auto header = findPlusHeader(*metafile);
    std::fprintf(out, "%s\n", !header ? "no EMF+ header" : header->dual ? "EMF+ dual" : "EMF+ only");

    ObjectAssembler assembler(metafile->bytes().size());
    int records = 0, unreadable = 0;
    forEachPlusRecord(*metafile, [&](const emf::Record&, const PlusRecord& r) {
        ++records;
        std::fprintf(out, "%8zu %s flags=0x%04X size=%zu", r.offset, std::string(plusRecordName(r.type)).c_str(),
                     r.flags, r.data.size());
        if (r.kind() == PlusRecordType::Object) {
            const auto object = assembler.add(r);
            const bool readable = object && readObject(*object).has_value();
            describeObject(out, r, object.has_value(), readable);
            // Adds 1 only for a complete object that readObject rejects.
            unreadable += object && !readable;
        } else {
            assembler.interrupt();
            if (!readsAsTyped(r)) {
                std::fputs(" (unreadable)", out);
                ++unreadable;
            }
        }
        std::fputc('\n', out);
    });
    // A chain still open at the end counts as dropped: two dropped and one pending print 3.
    std::fprintf(out, "records=%d unreadable=%d dropped-chains=%d\n", records, unreadable,
                 assembler.droppedChains() + (assembler.pending() ? 1 : 0));
    // Unreadable records do not change the status; only a file that cannot be opened as a metafile
    // gives 1.
    return 0;
}
