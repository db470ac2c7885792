#pragma once

#include <cstdint>
#include <optional>

namespace emf::plus {

struct PlusRecord;

// EmfPlusHeader: the first EMF+ record of a file, in the comment that follows EMR_HEADER.
struct PlusHeader {
    // The D flag: the file also carries the whole picture in GDI records. Without it the picture
    // is in the EMF+ records, and GDI records count only after EmfPlusGetDC.
    bool dual = false;
    std::uint32_t version = 0;    // metafile signature (top 20 bits) and graphics version
    std::uint32_t plusFlags = 0;  // bit 0: recorded for a video display rather than a printer
    std::uint32_t logicalDpiX = 0;
    std::uint32_t logicalDpiY = 0;

    bool videoDisplay() const { return (plusFlags & 1) != 0; }
};

std::optional<PlusHeader> readPlusHeader(const PlusRecord& record);

} // namespace emf::plus
