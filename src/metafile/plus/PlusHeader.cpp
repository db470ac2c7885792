/*
 * Decodes the EMF+ header, taking the dual bit from the record's flags and the rest from its data;
 * another kind of record or short data gives nullopt.
 */
#include "metafile/plus/PlusHeader.h"

#include "metafile/plus/PlusRecord.h"

namespace emf::plus {

std::optional<PlusHeader> readPlusHeader(const PlusRecord& record)
{
    if (record.kind() != PlusRecordType::Header)
        return std::nullopt;
    ByteCursor c = record.cursor();
    PlusHeader h;
    h.dual = record.hasFlag(0x0001);
    h.version = c.u32();
    h.plusFlags = c.u32();
    h.logicalDpiX = c.u32();
    h.logicalDpiY = c.u32();
    if (!c.ok())
        return std::nullopt;
    return h;
}

} // namespace emf::plus
