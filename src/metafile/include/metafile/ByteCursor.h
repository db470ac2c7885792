#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace emf {

// Little-endian reads from a byte span that can never go past its end. A read that does not fit
// marks the cursor failed and yields zero; every later read fails too, so a parser can read a
// whole structure and check ok() once at the end.
class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const std::byte> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return position_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return ok_ ? bytes_.size() - position_ : 0; }
    std::span<const std::byte> bytes() const { return bytes_; }

    std::uint8_t u8() { return readScalar<std::uint8_t>(); }
    std::uint16_t u16() { return readScalar<std::uint16_t>(); }
    std::int16_t i16() { return readScalar<std::int16_t>(); }
    std::uint32_t u32() { return readScalar<std::uint32_t>(); }
    std::int32_t i32() { return readScalar<std::int32_t>(); }
    float f32()
    {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Moves to an absolute offset; fails when it lies past the end.
    bool seek(std::size_t offset)
    {
        if (!ok_ || offset > bytes_.size())
            return fail();
        position_ = offset;
        return true;
    }
    bool skip(std::size_t count)
    {
        if (count > remaining())
            return fail();
        position_ += count;
        return true;
    }
    // The next count bytes, or an empty span (and a failed cursor) when they do not fit.
    std::span<const std::byte> take(std::size_t count)
    {
        if (count > remaining()) {
            fail();
            return {};
        }
        auto out = bytes_.subspan(position_, count);
        position_ += count;
        return out;
    }
    // count elements of elementSize bytes each, with the multiplication checked.
    std::span<const std::byte> takeArray(std::uint64_t count, std::size_t elementSize)
    {
        if (elementSize != 0 && count > remaining() / elementSize) {
            fail();
            return {};
        }
        return take(static_cast<std::size_t>(count * elementSize));
    }

    // Marks the cursor failed, for a structure that reads but makes no sense.
    bool fail()
    {
        ok_ = false;
        return false;
    }

private:
    template <typename T> T readScalar()
    {
        if (sizeof(T) > remaining()) {
            fail();
            return T{};
        }
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T)); // hosts are little-endian
        position_ += sizeof(T);
        return value;
    }

    std::span<const std::byte> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

// The range [offset, offset + length) of a span, or nothing when it does not lie inside it.
inline std::optional<std::span<const std::byte>> subrange(std::span<const std::byte> bytes, std::uint64_t offset,
                                                          std::uint64_t length)
{
    if (offset > bytes.size() || length > bytes.size() - offset)
        return std::nullopt;
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

} // namespace emf
