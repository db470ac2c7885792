#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace emf::plus {

struct PlusRecord;

// The kinds of object an EmfPlusObject record defines (bits 8-14 of its flags).
enum class ObjectType : std::uint8_t {
    Invalid = 0,
    Brush = 1,
    Pen = 2,
    Path = 3,
    Region = 4,
    Image = 5,
    Font = 6,
    StringFormat = 7,
    ImageAttributes = 8,
    CustomLineCap = 9,
};

// An object definition whole: the bytes that follow the record header (and TotalObjectSize).
struct ObjectBytes {
    ObjectType type = ObjectType::Invalid;
    std::uint8_t id = 0; // the object-table index it is stored at
    std::span<const std::byte> data;
};

// The object and id of an EmfPlusObject record's flags, with no look at its data.
ObjectType objectTypeOf(const PlusRecord& record);
constexpr std::uint16_t kFlagContinued = 0x8000;

// Puts together objects split over several EmfPlusObject records. An object larger than a
// comment can hold (64 KiB) is written as a chain of records with the continuation bit, each
// giving the total size and carrying the next piece. The chain is whole when its pieces add up
// to the total; it is dropped when another record comes between its pieces, when a piece
// names another total, id or type, when the pieces overrun the total, or when the total is
// larger than the file could hold. The final piece may or may not carry the continuation bit.
class ObjectAssembler {
public:
    // limit: the most bytes an object may claim (the size of the file it comes from).
    explicit ObjectAssembler(std::size_t limit) : limit_(limit) {}

    // Takes one EmfPlusObject record; gives the object when it is complete (at once for an
    // object in one record). The bytes lie in the record or in the assembler, and stay valid
    // until the next call.
    std::optional<ObjectBytes> add(const PlusRecord& record);
    // Any record other than EmfPlusObject ends a chain in progress: its pieces are dropped.
    void interrupt() { drop(); }

    bool pending() const { return pending_; }
    int droppedChains() const { return dropped_; }

private:
    void drop();

    std::size_t limit_;
    bool pending_ = false;
    ObjectType pendingType_ = ObjectType::Invalid;
    std::uint8_t pendingId_ = 0;
    std::uint32_t pendingTotal_ = 0;
    std::vector<std::byte> buffer_;
    int dropped_ = 0;
};

} // namespace emf::plus
