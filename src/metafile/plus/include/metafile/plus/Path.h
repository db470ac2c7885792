#pragma once

#include "metafile/plus/PlusGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace emf::plus {

// The point types of a path: the low three bits say what the point is, the high bits mark it.
namespace pathpoint {
constexpr std::uint8_t kTypeMask = 0x07;
constexpr std::uint8_t kStart = 0, kLine = 1, kBezier = 3;
constexpr std::uint8_t kDashMode = 0x10;
constexpr std::uint8_t kMarker = 0x20;
constexpr std::uint8_t kCloseSubpath = 0x80;
} // namespace pathpoint

// EmfPlusPath: one type per point, whatever forms the points and types were stored in.
struct Path {
    std::vector<PointF> points;
    std::vector<std::uint8_t> types;
};

// Reads a path object from the cursor: the points in any of their forms, and the types plain or
// run-length encoded. Nothing when the counts do not fit or the runs fall short of the points.
std::optional<Path> readPath(ByteCursor& c);

// A path that a length word introduces (inside region nodes, brushes and line caps): the path
// is read from exactly those bytes, and the cursor moves past them.
std::optional<Path> readSizedPath(ByteCursor& c);

} // namespace emf::plus
