// libFuzzer target for the EMF+ reader alone: the fuzzer's bytes as a metafile whose EMF+
// records are walked, assembled and read into typed values; bytes that do not open as a
// metafile are taken as the contents of one EMF+ comment, so the record and object readers
// are reached without a valid file around them.

#include "metafile/Metafile.h"
#include "metafile/plus/Objects.h"
#include "metafile/plus/PlusWalk.h"
#include "metafile/plus/RecordCheck.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

void readAll(const emf::plus::PlusRecordRange& records, emf::plus::ObjectAssembler& assembler)
{
    using namespace emf::plus;
    for (const PlusRecord& r : records) {
        if (r.kind() != PlusRecordType::Object) {
            assembler.interrupt();
            readsAsTyped(r);
        } else if (const auto object = assembler.add(r)) {
            readObject(*object);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = std::as_bytes(std::span(data, size));
    emf::plus::ObjectAssembler assembler(size);
    const auto metafile = emf::Metafile::fromBytes(bytes);
    if (!metafile) {
        readAll(emf::plus::PlusRecordRange(bytes, 0), assembler);
        return 0;
    }
    emf::plus::findPlusHeader(*metafile);
    for (const emf::Record& record : metafile->records()) {
        if (const auto plus = emf::plus::plusRecords(record))
            readAll(*plus, assembler);
    }
    return 0;
}
