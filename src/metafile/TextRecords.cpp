#include "metafile/TextRecords.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

namespace emf {

namespace {

constexpr std::uint32_t kMaxChars = 1u << 20;

// EMRTEXT at the cursor; its string and advances are looked up in the whole record.
std::optional<TextRun> readEmrText(ByteCursor& c, const Record& record, bool eightBit)
{
    TextRun run;
    run.eightBit = eightBit;
    run.reference = readPointL(c);
    const std::uint32_t chars = c.u32();
    const std::uint32_t offString = c.u32();
    run.options = c.u32();
    run.rectangle = readRectL(c);
    const std::uint32_t offDx = c.u32();
    if (!c.ok() || chars > kMaxChars)
        return std::nullopt;

    ByteCursor text(record.bytes);
    if (!text.seek(offString))
        return std::nullopt;
    run.text.resize(chars);
    for (char16_t& ch : run.text)
        ch = eightBit ? text.u8() : text.u16();
    if (!text.ok())
        return std::nullopt;

    if (offDx != 0 && chars != 0) {
        const std::uint64_t count = (run.options & eto::kPdy) ? 2ull * chars : chars;
        ByteCursor dx(record.bytes);
        if (dx.seek(offDx) && count <= dx.remaining() / 4) {
            run.dx.resize(count);
            for (std::int32_t& d : run.dx)
                d = dx.i32();
        }
    }
    return run;
}

} // namespace

std::optional<ExtTextOutRecord> readExtTextOutRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    ExtTextOutRecord r;
    r.bounds = readRectL(c);
    r.graphicsMode = c.u32();
    r.xScale = c.f32();
    r.yScale = c.f32();
    if (!c.ok())
        return std::nullopt;
    auto run = readEmrText(c, record, record.kind() == RecordType::ExtTextOutA);
    if (!run)
        return std::nullopt;
    r.run = std::move(*run);
    return r;
}

} // namespace emf
