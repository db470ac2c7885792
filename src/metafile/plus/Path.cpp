/*
 * Decodes paths: the points first, then one type byte for each of them, stored plainly or as runs.
 * The path's flags choose both the point form and the way the types are stored. On success points
 * and types have the same length. readSizedPath serves the places where a path is embedded in
 * another object behind its byte length.
 */
#include "metafile/plus/Path.h"

namespace emf::plus {

namespace {

constexpr std::uint32_t kPathCompressed = 0x4000;
constexpr std::uint32_t kPathRunLength = 0x1000;
constexpr std::uint32_t kPathRelative = 0x0800;

PointForm pathPointForm(std::uint32_t flags)
{
    // Relative wins when both bits are set, so the compressed bit matters only without it.
    if (flags & kPathRelative)
        return PointForm::Relative;
    return (flags & kPathCompressed) ? PointForm::Integer : PointForm::Float;
}

// EmfPlusPathPointTypeRle: a 16-bit word with the type in its low byte, the run length in bits
// 8-13 and a Bézier bit on top. Runs past the point count are cut there.
bool readRunLengthTypes(ByteCursor& c, std::size_t count, std::vector<std::uint8_t>& types)
{
    // The count is one readPoints has already held against the data, so it can't ask for an
    // unbounded reserve.
    types.reserve(count);
    while (types.size() < count) {
        const std::uint16_t run = c.u16();
        if (!c.ok())
            return false;
        std::uint8_t type = std::uint8_t(run & 0xFF);
        // Only the type bits are replaced; the other bits of the low byte are kept.
        if (run & 0x8000)
            type = std::uint8_t((type & ~pathpoint::kTypeMask) | pathpoint::kBezier);
        // The word 0x0A01 stands for ten points of type 1; if only three are still wanted, it adds
        // three.
        const std::size_t length = std::min<std::size_t>((run >> 8) & 0x3F, count - types.size());
        // The loop condition leaves at least one point to fill, so zero here comes from the word
        // itself, and such a run would add nothing.
        if (length == 0)
            return false;
        types.insert(types.end(), length, type);
    }
    return true;
}

} // namespace

std::optional<Path> readPath(ByteCursor& c)
{
    c.u32(); // version
    const std::uint32_t count = c.u32();
    const std::uint32_t flags = c.u32();
    Path path;
    if (!c.ok() || !readPoints(c, count, pathPointForm(flags), path.points))
        return std::nullopt;
    if (flags & kPathRunLength) {
        if (!readRunLengthTypes(c, count, path.types))
            return std::nullopt;
    } else {
        const auto types = c.take(count);
        if (!c.ok())
            return std::nullopt;
        path.types.reserve(count);
        for (std::byte b : types)
            path.types.push_back(std::uint8_t(b));
    }
    return path;
}

std::optional<Path> readSizedPath(ByteCursor& c)
{
    const std::uint32_t length = c.u32();
    // The inner cursor keeps the path within its stated length, while c moves past the whole block
    // even if the path uses less of it.
    ByteCursor inner(c.take(length));
    if (!c.ok())
        return std::nullopt;
    return readPath(inner);
}

} // namespace emf::plus
