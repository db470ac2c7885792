#pragma once

#include "metafile/plus/Path.h"
#include "metafile/plus/PlusGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace emf::plus {

enum class RegionNodeType : std::uint32_t {
    And = 0x00000001,
    Union = 0x00000002,
    Xor = 0x00000003,
    Exclude = 0x00000004,
    Complement = 0x00000005,
    Rect = 0x10000000,
    Path = 0x10000001,
    Empty = 0x10000002,
    Infinite = 0x10000003,
};

// One node of a region's combine tree. A combining node names its two operands by their index
// in Region::nodes; a leaf holds a rectangle or a path, or stands for nothing or everything.
struct RegionNode {
    RegionNodeType type = RegionNodeType::Empty;
    RectF rect;  // Rect
    Path path;   // Path
    int left = -1;
    int right = -1;

    bool combines() const { return type >= RegionNodeType::And && type <= RegionNodeType::Complement; }
};

// EmfPlusRegion: the tree stored flat, its root first; every operand follows its parent.
struct Region {
    std::vector<RegionNode> nodes;
    const RegionNode& root() const { return nodes.front(); }
};

// Combine trees deeper than this are refused: a player walks them recursively.
constexpr int kMaxRegionDepth = 256;

// Nothing when a node type is unknown, the tree is deeper than kMaxRegionDepth, or a node
// does not fit in the bytes.
std::optional<Region> readRegion(ByteCursor& c);

} // namespace emf::plus
