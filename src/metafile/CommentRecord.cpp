/*
 * Reads a comment record: a byte count, then that many bytes.
 */
#include "metafile/CommentRecord.h"

#include "metafile/Record.h"

namespace emf {

std::optional<CommentRecord> readCommentRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    const std::uint32_t size = c.u32();
    CommentRecord r;
    r.data = c.take(size);
    if (!c.ok())
        return std::nullopt;
    // Shorter data is still accepted, without reading an identifier.
    if (r.data.size() >= 4) {
        ByteCursor id(r.data);
        r.identifier = id.u32();
    }
    return r;
}

} // namespace emf
