#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace emf {

struct Record;

// A device-independent bitmap carried inside a record: its BITMAPINFO (header and colour
// table) and its pixel bits, both checked to lie inside the record. Decoding is playback's job.
struct DibBits {
    std::span<const std::byte> info;
    std::span<const std::byte> bits;
    std::uint32_t usage = 0; // DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1
};

// Nothing when either range falls outside the record or the info is empty.
std::optional<DibBits> readDibBits(const Record& record, std::uint32_t offInfo, std::uint32_t infoSize,
                                   std::uint32_t offBits, std::uint32_t bitsSize, std::uint32_t usage);

} // namespace emf
