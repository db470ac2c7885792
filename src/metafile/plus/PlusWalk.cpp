/*
 * Looks for the EMF+ header only in the first record of the first EMF+ comment; if that comment
 * yields no record, or another kind, the answer is nullopt.
 */
#include "metafile/plus/PlusWalk.h"

namespace emf::plus {

std::optional<PlusHeader> findPlusHeader(const Metafile& metafile)
{
    for (const Record& record : metafile.records()) {
        const auto plus = plusRecords(record);
        if (!plus)
            continue;
        const auto first = plus->begin();
        if (first == std::default_sentinel)
            return std::nullopt;
        return readPlusHeader(*first);
    }
    return std::nullopt;
}

} // namespace emf::plus
