#pragma once

namespace emf::plus {

struct PlusRecord;

// Whether the typed reader of the record's type accepts it, for listings and tests. Records
// with no typed form (objects, which go through the assembler, comments, multi-format,
// serialisable-object and terminal-server records, unknown types) count as accepted.
bool readsAsTyped(const PlusRecord& record);

} // namespace emf::plus
