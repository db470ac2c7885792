/*
 * Decodes a region, a tree of set operations over rectangles and paths, into a flat array.
 * readNode reads a node and then its operands by recursion, and nodes refer to each other by
 * index. The root is always at index 0. If any node fails, readRegion returns nullopt and the
 * nodes read so far are lost with it.
 */
#include "metafile/plus/Region.h"

namespace emf::plus {

namespace {

// Reads the node at the cursor and its operands; gives its index, or -1.
int readNode(ByteCursor& c, Region& region, int depth)
{
    // Bounds the recursion, whose depth is set by the data; the root counts as depth 0.
    if (depth > kMaxRegionDepth)
        return -1;
    RegionNode node;
    node.type = static_cast<RegionNodeType>(c.u32());
    if (!c.ok())
        return -1;
    const int index = int(region.nodes.size());
    switch (node.type) {
    case RegionNodeType::And:
    case RegionNodeType::Union:
    case RegionNodeType::Xor:
    case RegionNodeType::Exclude:
    case RegionNodeType::Complement: {
        // The parent takes its place before its operands are read: an And of two rectangles gives
        // And at 0 and the rectangles at 1 and 2.
        region.nodes.push_back(node);
        const int left = readNode(c, region, depth + 1);
        const int right = left < 0 ? -1 : readNode(c, region, depth + 1);
        if (right < 0)
            return -1;
        // Goes through the index because reading the operands may have reallocated the array,
        // which would leave a reference to the parent dangling.
        region.nodes[index].left = left;
        region.nodes[index].right = right;
        return index;
    }
    case RegionNodeType::Rect:
        node.rect = readRectF(c);
        break;
    case RegionNodeType::Path: {
        auto path = readSizedPath(c);
        if (!path)
            return -1;
        node.path = std::move(*path);
        break;
    }
    case RegionNodeType::Empty:
    case RegionNodeType::Infinite:
        break;
    default:
        return -1;
    }
    if (!c.ok())
        return -1;
    // Nothing has been added since index was taken in the leaf cases, so the node lands at that
    // index.
    region.nodes.push_back(std::move(node));
    return index;
}

} // namespace

std::optional<Region> readRegion(ByteCursor& c)
{
    c.u32(); // version
    c.u32(); // the node count: the tree itself says where it ends
    Region region;
    if (!c.ok() || readNode(c, region, 0) < 0)
        return std::nullopt;
    return region;
}

} // namespace emf::plus
