#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace emf {

// Read-only bytes that stay valid as long as the object lives: a file mapped into memory, or
// a buffer handed over by the caller.
class MappedBytes {
public:
    virtual ~MappedBytes() = default;
    virtual std::span<const std::byte> bytes() const = 0;

    // Maps a regular file at an 8-bit path; nothing for a missing, unreadable or special file.
    static std::shared_ptr<const MappedBytes> mapFile(const std::string& path);
    static std::shared_ptr<const MappedBytes> fromVector(std::vector<std::byte> bytes);
};

} // namespace emf
