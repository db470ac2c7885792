#pragma once

// Small helpers for building metafile bytes and records in the reader's tests.

#include "EmfWriter.h"
#include "metafile/Record.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace fixtures {

inline std::vector<std::byte> toBytes(const QByteArray& data)
{
    std::vector<std::byte> bytes(std::size_t(data.size()));
    if (!bytes.empty())
        std::memcpy(bytes.data(), data.constData(), bytes.size());
    return bytes;
}

inline std::span<const std::byte> view(const std::vector<std::byte>& bytes)
{
    return {bytes.data(), bytes.size()};
}

inline void putU32(QByteArray& data, int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// One record held in a buffer of exactly its size, so that a read past its end is a heap
// overflow the sanitizers report.
struct OwnedRecord {
    std::vector<std::byte> bytes;
    emf::Record record() const { return emf::Record{type(), 0, view(bytes)}; }
    std::uint32_t type() const
    {
        std::uint32_t t = 0;
        std::memcpy(&t, bytes.data(), 4);
        return t;
    }
};

// The record with the payload's first payloadBytes bytes (the size word says so too).
inline OwnedRecord makeRecord(std::uint32_t type, const QByteArray& payload, int payloadBytes = -1)
{
    const QByteArray body = payloadBytes < 0 ? payload : payload.left(payloadBytes);
    emfwriter::Payload whole;
    whole.u32(type).u32(std::uint32_t(8 + body.size())).bytes(body);
    return OwnedRecord{toBytes(whole.data())};
}

} // namespace fixtures
