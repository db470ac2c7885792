/*
 * Finds the EMF+ records packed inside an EMF comment. plusRecords recognises the comment and
 * makes a range over its payload; the range's iterator uses load to step from one record header to
 * the next. The records are views into the comment's bytes, not copies.
 */
#include "metafile/plus/PlusRecord.h"

#include "metafile/CommentRecord.h"
#include "metafile/Record.h"

namespace emf::plus {

void PlusRecordRange::Iterator::load(std::size_t offset)
{
    while (true) {
        // The offset never passes the end, so the subtraction can't wrap. Ending exactly at the
        // end is a normal finish; a few bytes too short for a header mark the range as broken.
        if (bytes_.size() - offset < kPlusRecordHeaderSize) {
            done_ = true;
            broken_ = offset != bytes_.size();
            return;
        }
        ByteCursor c(bytes_.subspan(offset, kPlusRecordHeaderSize));
        const std::uint16_t type = c.u16();
        const std::uint16_t flags = c.u16();
        const std::uint32_t size = c.u32();
        const std::uint32_t dataSize = c.u32();
        // A size below the header's would not move the walk on (zero would repeat the same record
        // for ever), and one past the end leaves no next record to find.
        if (size < kPlusRecordHeaderSize || size > bytes_.size() - offset) {
            done_ = true;
            broken_ = true;
            return;
        }
        next_ = offset + size;
        // If only the data size is wrong, the record is counted as skipped and the walk goes on,
        // since the total size still leads to the next one.
        if (dataSize <= size - kPlusRecordHeaderSize) {
            record_ = PlusRecord{type, flags, fileOffset_ + offset,
                                 bytes_.subspan(offset + kPlusRecordHeaderSize, dataSize)};
            return;
        }
        ++skipped_;
        offset = next_;
    }
}

std::optional<PlusRecordRange> plusRecords(const emf::Record& record)
{
    if (record.kind() != RecordType::Comment)
        return std::nullopt;
    const auto comment = readCommentRecord(record);
    if (!comment || comment->identifier != kCommentEmfPlus)
        return std::nullopt;
    // Steps over the four-byte identifier that marks the comment as EMF+.
    const auto records = comment->data.subspan(4);
    const auto fileOffset = record.offset + std::size_t(records.data() - record.bytes.data());
    return PlusRecordRange(records, fileOffset);
}

} // namespace emf::plus
