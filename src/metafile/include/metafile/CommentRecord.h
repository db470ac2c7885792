#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace emf {

struct Record;

// EMR_COMMENT: private data, EMF+ records, or a public comment (EMR_COMMENT_PUBLIC).
struct CommentRecord {
    std::uint32_t identifier = 0; // the first 4 bytes of the data, 0 when there are fewer
    std::span<const std::byte> data;
};
std::optional<CommentRecord> readCommentRecord(const Record& record);

constexpr std::uint32_t kCommentEmfPlus = 0x2B464D45; // "EMF+"
constexpr std::uint32_t kCommentEmfSpool = 0x00000000;
constexpr std::uint32_t kCommentPublic = 0x43494447; // "GDIC"

} // namespace emf
