#pragma once

// Walking the EMF+ records of a whole metafile, for listings, tests and the choice between a
// file's GDI and EMF+ pictures. A player walks the EMF records itself and takes the EMF+ records
// of each comment with plusRecords(), since GDI records between them may count too.

#include "metafile/Metafile.h"
#include "metafile/plus/PlusHeader.h"
#include "metafile/plus/PlusRecord.h"

#include <optional>

namespace emf::plus {

// Calls visit(carrier, record) for every EMF+ record of the metafile in order, carrier being the
// EMR_COMMENT that holds it.
template <typename Visit> void forEachPlusRecord(const Metafile& metafile, Visit&& visit)
{
    for (const Record& record : metafile.records()) {
        if (const auto plus = plusRecords(record)) {
            for (const PlusRecord& p : *plus)
                visit(record, p);
        }
    }
}

// The EmfPlusHeader that opens the file's first EMF+ comment: it tells a dual file from an
// EMF+-only one. Nothing when the file has no EMF+ comment or the first one starts otherwise.
std::optional<PlusHeader> findPlusHeader(const Metafile& metafile);

} // namespace emf::plus
