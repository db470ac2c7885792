#pragma once

#include "metafile/ByteCursor.h"
#include "metafile/plus/PlusRecordType.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>

namespace emf {
struct Record;
}

namespace emf::plus {

// One EMF+ record as it stands inside an EMF+ comment: its type, its flags word and the DataSize
// bytes after its 12-byte header. Both sizes have been checked against the comment before a
// PlusRecord exists.
struct PlusRecord {
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
    std::size_t offset = 0;           // of the record's header, from the start of the file
    std::span<const std::byte> data;  // the record's data, its header excluded

    PlusRecordType kind() const { return static_cast<PlusRecordType>(type); }
    bool hasFlag(std::uint16_t bit) const { return (flags & bit) != 0; }
    // The low byte of the flags: an object id for most records, a value for the property records.
    std::uint8_t lowByte() const { return static_cast<std::uint8_t>(flags & 0xFF); }
    ByteCursor cursor() const { return ByteCursor(data); }
};

constexpr std::size_t kPlusRecordHeaderSize = 12;

// A forward walk over the EMF+ records of one comment. A record whose data size does not fit
// inside its own size is skipped; the walk ends at the end of the comment or before a record
// whose size is below 12 or runs past the comment's end, since nothing after it can be found.
class PlusRecordRange {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PlusRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const PlusRecord*;
        using reference = const PlusRecord&;

        Iterator() = default;
        Iterator(std::span<const std::byte> bytes, std::size_t fileOffset) : bytes_(bytes), fileOffset_(fileOffset)
        {
            load(0);
        }

        const PlusRecord& operator*() const { return record_; }
        const PlusRecord* operator->() const { return &record_; }
        Iterator& operator++()
        {
            load(next_);
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return done_; }

        bool stoppedOnBrokenRecord() const { return broken_; }
        int skippedRecords() const { return skipped_; }

    private:
        void load(std::size_t offset);

        std::span<const std::byte> bytes_;
        std::size_t fileOffset_ = 0;
        PlusRecord record_;
        std::size_t next_ = 0;
        bool done_ = false;
        bool broken_ = false;
        int skipped_ = 0;
    };

    // bytes: the EMF+ records of one comment, after its identifier; fileOffset: where they
    // start in the file.
    PlusRecordRange(std::span<const std::byte> bytes, std::size_t fileOffset) : bytes_(bytes), fileOffset_(fileOffset)
    {
    }
    Iterator begin() const { return Iterator(bytes_, fileOffset_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::span<const std::byte> bytes_;
    std::size_t fileOffset_ = 0;
};

// The EMF+ records of an EMR_COMMENT whose identifier is "EMF+"; nothing for any other record.
std::optional<PlusRecordRange> plusRecords(const emf::Record& record);

} // namespace emf::plus
