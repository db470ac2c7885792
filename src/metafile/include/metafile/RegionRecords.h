#pragma once

// Regions as the format stores them (RGNDATA: a bounding box and a list of rectangles, in
// device units), and the records that clip with them or paint them.

#include "metafile/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace emf {

struct Record;

struct RegionData {
    RectL bounds;
    std::vector<RectL> rects;
};
// Reads an RGNDATA of cbData bytes; its rectangle count is checked against those bytes.
std::optional<RegionData> readRegionData(std::span<const std::byte> bytes);

// The combine modes of EMR_EXTSELECTCLIPRGN and EMR_SELECTCLIPPATH.
enum class RegionMode : std::uint32_t { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// EMR_EXTSELECTCLIPRGN. With RGN_COPY and no region data, the clip is reset to the whole surface.
struct ExtSelectClipRgnRecord {
    RegionMode mode = RegionMode::Copy;
    std::optional<RegionData> region;
};
std::optional<ExtSelectClipRgnRecord> readExtSelectClipRgnRecord(const Record& record);

// EMR_FILLRGN, EMR_FRAMERGN, EMR_INVERTRGN and EMR_PAINTRGN.
struct RegionPaintRecord {
    RectL bounds;
    std::uint32_t brushIndex = 0; // FILLRGN and FRAMERGN
    SizeL stroke;                 // FRAMERGN: the frame's width and height, logical units
    RegionData region;
};
std::optional<RegionPaintRecord> readRegionPaintRecord(const Record& record);

} // namespace emf
