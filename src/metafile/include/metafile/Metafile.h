#pragma once

#include "metafile/Header.h"
#include "metafile/Record.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace emf {

class MappedBytes;

// An enhanced metafile opened for reading: the file's bytes (mapped, never copied), its
// validated header, and a walk over its records. Opening gives a metafile or nothing; a broken
// record later in the file only ends the walk there.
class Metafile {
public:
    // Opens the file at an 8-bit path, used unchanged. Nothing when the file is missing,
    // unreadable, or does not start with an EMR_HEADER record carrying the " EMF" signature.
    static std::optional<Metafile> open(const std::string& path);
    // A metafile from bytes already in memory (tests, fuzzing, embedded metafiles); they are
    // copied once, so the caller may drop them.
    static std::optional<Metafile> fromBytes(std::span<const std::byte> bytes);

    const Header& header() const { return header_; }
    std::span<const std::byte> bytes() const { return bytes_; }

    // Every record from the header on, up to and including EMR_EOF or up to the first record
    // whose size is not a multiple of 4, is below 8 or runs past the end of the file.
    RecordRange records() const { return RecordRange(bytes_); }

private:
    Metafile(std::shared_ptr<const MappedBytes> storage, std::span<const std::byte> bytes, Header header);
    static std::optional<Metafile> fromStorage(std::shared_ptr<const MappedBytes> storage,
                                               std::span<const std::byte> bytes);

    std::shared_ptr<const MappedBytes> storage_;
    std::span<const std::byte> bytes_;
    Header header_;
};

} // namespace emf
