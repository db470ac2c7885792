/*
 * Opens a metafile from a path or from a copy of the caller's bytes, and accepts it only if its
 * first record parses as a header. Both ways end in fromStorage, which keeps the shared storage
 * beside the span into it, so the span stays valid as long as the object does.
 */
#include "metafile/Metafile.h"

#include "MappedBytes.h"

#include <vector>

namespace emf {

Metafile::Metafile(std::shared_ptr<const MappedBytes> storage, std::span<const std::byte> bytes, Header header)
    : storage_(std::move(storage)), bytes_(bytes), header_(header)
{
}

std::optional<Metafile> Metafile::fromStorage(std::shared_ptr<const MappedBytes> storage,
                                              std::span<const std::byte> bytes)
{
    auto first = RecordRange(bytes).begin();
    if (first == std::default_sentinel)
        return std::nullopt;
    auto header = parseHeader(*first);
    if (!header)
        return std::nullopt;
    return Metafile(std::move(storage), bytes, *header);
}

std::optional<Metafile> Metafile::open(const std::string& path)
{
    auto storage = MappedBytes::mapFile(path);
    if (!storage)
        return std::nullopt;
    // Taken before the move empties storage; the span points into the shared object, which the
    // move leaves in place.
    const auto bytes = storage->bytes();
    return fromStorage(std::move(storage), bytes);
}

std::optional<Metafile> Metafile::fromBytes(std::span<const std::byte> bytes)
{
    auto storage = MappedBytes::fromVector(std::vector<std::byte>(bytes.begin(), bytes.end()));
    const auto view = storage->bytes();
    return fromStorage(std::move(storage), view);
}

} // namespace emf
