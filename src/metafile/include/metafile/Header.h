#pragma once

#include "metafile/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>

namespace emf {

struct Record;

constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"

// EMR_HEADER, with the optional extensions of its later versions.
struct Header {
    std::uint32_t size = 0;          // of the header record itself
    RectL bounds;                    // device units, inclusive
    RectL frame;                     // 0.01 mm, inclusive
    std::uint32_t version = 0;
    std::uint32_t declaredBytes = 0; // nBytes: may disagree with the file
    std::uint32_t declaredRecords = 0;
    std::uint16_t handles = 0;       // object table size, index 0 reserved
    std::uint32_t descriptionChars = 0;
    std::uint32_t descriptionOffset = 0;
    std::uint32_t paletteEntries = 0;
    SizeL devicePixels;              // the reference device, pixels
    SizeL deviceMillimeters;         // the reference device, millimetres
    std::optional<SizeL> deviceMicrometers;
    bool openGL = false;
};

// Nothing unless the record is an EMR_HEADER with the signature and the fixed fields fit.
std::optional<Header> parseHeader(const Record& record);

} // namespace emf
