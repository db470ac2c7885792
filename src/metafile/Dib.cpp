/*
 * Finds a bitmap's header and bits within a record's bytes, yielding nothing unless both ranges
 * can be taken.
 */
#include "metafile/Dib.h"

#include "metafile/ByteCursor.h"
#include "metafile/Record.h"

namespace emf {

std::optional<DibBits> readDibBits(const Record& record, std::uint32_t offInfo, std::uint32_t infoSize,
                                   std::uint32_t offBits, std::uint32_t bitsSize, std::uint32_t usage)
{
    // Callers for whom an empty header means "no bitmap" must test that first.
    if (infoSize == 0)
        return std::nullopt;
    auto info = subrange(record.bytes, offInfo, infoSize);
    auto bits = subrange(record.bytes, offBits, bitsSize);
    if (!info || !bits)
        return std::nullopt;
    return DibBits{*info, *bits, usage};
}

} // namespace emf
