#pragma once

#include "metafile/ByteCursor.h"
#include "metafile/RecordType.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace emf {

// One record as it stands in the file: its type and its whole bytes, type and size included.
// The size has been checked (at least 8, a multiple of 4, inside the file) before a Record exists.
struct Record {
    std::uint32_t type = 0;
    std::size_t offset = 0;            // from the start of the file
    std::span<const std::byte> bytes;  // the whole record

    RecordType kind() const { return static_cast<RecordType>(type); }
    std::size_t size() const { return bytes.size(); }
    // The bytes after the type and size words.
    std::span<const std::byte> payload() const { return bytes.subspan(8); }
    // A cursor positioned after the type and size words; offsets inside a record are counted
    // from its start, so seek() takes them as they are.
    ByteCursor cursor() const
    {
        ByteCursor c(bytes);
        c.skip(8);
        return c;
    }
};

// The size checks every record passes before the walk hands it out.
inline bool isWellFormedRecordSize(std::uint32_t size, std::size_t available)
{
    return size >= 8 && size % 4 == 0 && size <= available;
}

// A forward walk over the records of a metafile, ending after EMR_EOF, at the end of the
// bytes, or before the first record that is not well formed.
class RecordRange {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        Iterator() = default;
        explicit Iterator(std::span<const std::byte> bytes) : bytes_(bytes) { load(0); }

        const Record& operator*() const { return record_; }
        const Record* operator->() const { return &record_; }
        Iterator& operator++()
        {
            if (record_.kind() == RecordType::Eof)
                done_ = true;
            else
                load(record_.offset + record_.size());
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return done_; }

        // True when the walk ended early on a broken record rather than at EMR_EOF or the end.
        bool stoppedOnBrokenRecord() const { return broken_; }

    private:
        void load(std::size_t offset)
        {
            if (offset + 8 > bytes_.size()) {
                done_ = true;
                broken_ = offset != bytes_.size();
                return;
            }
            ByteCursor c(bytes_.subspan(offset, 8));
            const std::uint32_t type = c.u32();
            const std::uint32_t size = c.u32();
            if (!isWellFormedRecordSize(size, bytes_.size() - offset)) {
                done_ = true;
                broken_ = true;
                return;
            }
            record_ = Record{type, offset, bytes_.subspan(offset, size)};
        }

        std::span<const std::byte> bytes_;
        Record record_;
        bool done_ = false;
        bool broken_ = false;
    };

    explicit RecordRange(std::span<const std::byte> bytes) : bytes_(bytes) {}
    Iterator begin() const { return Iterator(bytes_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::span<const std::byte> bytes_;
};

} // namespace emf
