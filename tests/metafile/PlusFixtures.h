#pragma once

// Building EMF+ files with the project's writer and getting their records back, for the EMF+
// reader's tests.

#include "EmfWriter.h"
#include "Fixtures.h"
#include "PlusWriter.h"
#include "metafile/Metafile.h"
#include "metafile/plus/ObjectAssembler.h"
#include "metafile/plus/PlusWalk.h"

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace plusfixtures {

using Write = std::function<void(emfwriter::PlusWriter&)>;

// A page whose EMF+ comments hold what write writes, after an EmfPlusHeader.
inline std::optional<emf::Metafile> plusPage(const Write& write, bool dual = true)
{
    emfwriter::EmfWriter emf;
    emfwriter::PlusWriter plus(emf);
    plus.header(dual);
    write(plus);
    const auto bytes = fixtures::toBytes(emf.finish());
    return emf::Metafile::fromBytes(fixtures::view(bytes));
}

inline std::vector<emf::plus::PlusRecord> plusRecordsOf(const emf::Metafile& metafile)
{
    std::vector<emf::plus::PlusRecord> records;
    emf::plus::forEachPlusRecord(metafile, [&](const emf::Record&, const emf::plus::PlusRecord& r) {
        records.push_back(r);
    });
    return records;
}

// One record's data in a buffer of exactly its size, so that a read past it is a heap overflow
// the sanitizers report; cut(n) keeps the first n bytes.
struct OwnedPlusRecord {
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
    std::vector<std::byte> data;

    emf::plus::PlusRecord record() const { return {type, flags, 0, fixtures::view(data)}; }
    OwnedPlusRecord cut(std::size_t n) const
    {
        return OwnedPlusRecord{type, flags, std::vector<std::byte>(data.begin(), data.begin() + std::ptrdiff_t(n))};
    }
};

// The first record write writes.
inline OwnedPlusRecord onePlusRecord(const Write& write)
{
    const auto page = plusPage(write);
    const auto records = plusRecordsOf(*page);
    const auto& r = records.at(1); // after the header
    return OwnedPlusRecord{r.type, r.flags, std::vector<std::byte>(r.data.begin(), r.data.end())};
}

// Object bytes held exactly, as the assembler would hand them out.
struct OwnedObject {
    emf::plus::ObjectType type = emf::plus::ObjectType::Invalid;
    std::vector<std::byte> data;

    emf::plus::ObjectBytes bytes() const { return {type, 0, fixtures::view(data)}; }
    OwnedObject cut(std::size_t n) const
    {
        return OwnedObject{type, std::vector<std::byte>(data.begin(), data.begin() + std::ptrdiff_t(n))};
    }
};

inline OwnedObject ownedObject(int type, const emfwriter::Payload& payload)
{
    return OwnedObject{static_cast<emf::plus::ObjectType>(type), fixtures::toBytes(payload.data())};
}

} // namespace plusfixtures
