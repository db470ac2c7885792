/*
 * Puts objects back together that were split over several records. A record that stands alone is
 * passed straight through; pieces are gathered in buffer_ until the total announced with them is
 * reached. Only one object can be pending at a time, known by its type, id and total, and a record
 * that doesn't carry it on drops it and adds to dropped_.
 */
#include "metafile/plus/ObjectAssembler.h"

#include "metafile/plus/PlusRecord.h"

namespace emf::plus {

ObjectType objectTypeOf(const PlusRecord& record)
{
    // The type sits in bits 8 to 14, so 0x0503 gives 5; the mask keeps bit 15 out of it.
    return static_cast<ObjectType>((record.flags >> 8) & 0x7F);
}

void ObjectAssembler::drop()
{
    if (pending_)
        ++dropped_;
    pending_ = false;
}

std::optional<ObjectBytes> ObjectAssembler::add(const PlusRecord& record)
{
    const ObjectType type = objectTypeOf(record);
    const std::uint8_t id = record.lowByte();
    const bool continues = pending_ && type == pendingType_ && id == pendingId_;
    std::span<const std::byte> piece = record.data;

    if (record.hasFlag(kFlagContinued)) {
        ByteCursor c = record.cursor();
        const std::uint32_t total = c.u32();
        if (!c.ok()) {
            drop();
            return std::nullopt;
        }
        // Every continued piece repeats the total in its first four bytes, which are not part of
        // the object.
        piece = piece.subspan(4);
        // A different total means a new object even under the same type and id, so the old one is
        // given up and this piece starts afresh.
        if (!continues || total != pendingTotal_)
            drop();
        if (!pending_) {
            if (total == 0 || total > limit_)
                return std::nullopt;
            pending_ = true;
            pendingType_ = type;
            pendingId_ = id;
            pendingTotal_ = total;
            buffer_.clear();
        }
    } else if (!continues) {
        // The result is a view of the record's own data, not a copy.
        drop();
        return ObjectBytes{type, id, record.data};
    }

    // buffer_ never grows past pendingTotal_, so the subtraction can't wrap. With 80 of 100 bytes
    // held, a piece of 20 completes the object and one of 21 drops it.
    if (piece.size() > pendingTotal_ - buffer_.size()) {
        drop();
        return std::nullopt;
    }
    buffer_.insert(buffer_.end(), piece.begin(), piece.end());
    if (buffer_.size() == pendingTotal_) {
        pending_ = false;
        // The span points into buffer_ and must be used before a later add() starts another split
        // object.
        return ObjectBytes{type, id, std::span<const std::byte>(buffer_)};
    }
    if (!record.hasFlag(kFlagContinued)) // a final piece that leaves the object short
        drop();
    return std::nullopt;
}

} // namespace emf::plus
