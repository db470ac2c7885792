#include "metafile/TextRecords.h"

#include "metafile/Record.h"
#include "metafile/Records.h"

namespace emf {

namespace {

constexpr std::uint32_t kMaxChars = 1u << 20;
constexpr std::size_t kRectSize = 16;
constexpr std::size_t kEmrTextWithRectSize = 40;

// The characters at offString: 8-bit code units (widened) or UTF-16.
bool readCharacters(const Record& record, std::uint32_t offset, std::uint32_t chars, bool eightBit,
                    std::u16string& text)
{
    ByteCursor c(record.bytes);
    if (!c.seek(offset) || c.remaining() < std::uint64_t(chars) * (eightBit ? 1 : 2))
        return false;
    text.resize(chars);
    for (char16_t& ch : text)
        ch = eightBit ? c.u8() : c.u16();
    return c.ok();
}

// The advances at offDx: one per character, two with ETO_PDY. A missing or short array is
// treated as none, and the run is laid out with the font's own advances.
std::vector<std::int32_t> readAdvances(const Record& record, std::uint32_t offset, std::uint32_t chars,
                                       std::uint32_t options)
{
    std::vector<std::int32_t> dx;
    if (offset == 0 || chars == 0)
        return dx;
    const std::uint64_t count = (options & eto::kPdy) ? 2ull * chars : chars;
    ByteCursor c(record.bytes);
    if (!c.seek(offset) || count > c.remaining() / 4)
        return dx;
    dx.resize(count);
    for (std::int32_t& d : dx)
        d = c.i32();
    return dx;
}

// With ETO_NO_RECT the format lets the rectangle out of EMRTEXT, yet most recorders write it
// all the same. The rectangle is taken as absent when the string starts where it would lie,
// or when the advances follow right after a rectangle-less structure.
bool rectangleOmitted(const ByteCursor& atRect, std::uint32_t offString)
{
    const std::size_t afterOffDxWithout = atRect.position() + 4;
    ByteCursor probe = atRect;
    const std::uint32_t offDxWithout = probe.u32();
    return offString < atRect.position() + kRectSize + 4 || offDxWithout == afterOffDxWithout;
}

// EMRTEXT at the cursor; its string and advances are looked up in the whole record.
std::optional<TextRun> readEmrText(ByteCursor& c, const Record& record, bool eightBit)
{
    TextRun run;
    run.eightBit = eightBit;
    run.reference = readPointL(c);
    const std::uint32_t chars = c.u32();
    const std::uint32_t offString = c.u32();
    run.options = c.u32();
    if (!c.ok() || chars > kMaxChars)
        return std::nullopt;
    if (!(run.options & eto::kNoRect) || !rectangleOmitted(c, offString))
        run.rectangle = readRectL(c);
    if (run.options & eto::kNoRect)
        run.rectangle.reset();
    const std::uint32_t offDx = c.u32();
    if (!c.ok() || !readCharacters(record, offString, chars, eightBit, run.text))
        return std::nullopt;
    run.dx = readAdvances(record, offDx, chars, run.options);
    return run;
}

struct TextHeader {
    RectL bounds;
    std::uint32_t graphicsMode = 1;
    float xScale = 0;
    float yScale = 0;
};

TextHeader readTextHeader(ByteCursor& c)
{
    TextHeader h;
    h.bounds = readRectL(c);
    h.graphicsMode = c.u32();
    h.xScale = c.f32();
    h.yScale = c.f32();
    return h;
}

bool isEightBit(const Record& record)
{
    return record.kind() == RecordType::ExtTextOutA || record.kind() == RecordType::PolyTextOutA;
}

} // namespace

std::optional<ExtTextOutRecord> readExtTextOutRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    const TextHeader h = readTextHeader(c);
    if (!c.ok())
        return std::nullopt;
    auto run = readEmrText(c, record, isEightBit(record));
    if (!run)
        return std::nullopt;
    return ExtTextOutRecord{h.bounds, h.graphicsMode, h.xScale, h.yScale, std::move(*run)};
}

std::optional<ExtTextOutRecord> readSmallTextOutRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    ExtTextOutRecord r;
    r.run.reference = readPointL(c);
    const std::uint32_t chars = c.u32();
    r.run.options = c.u32();
    r.graphicsMode = c.u32();
    r.xScale = c.f32();
    r.yScale = c.f32();
    if (!(r.run.options & eto::kNoRect))
        r.run.rectangle = readRectL(c);
    if (!c.ok() || chars > kMaxChars)
        return std::nullopt;
    if (r.run.rectangle)
        r.bounds = *r.run.rectangle;
    const bool small = r.run.options & eto::kSmallChars;
    if (!readCharacters(record, static_cast<std::uint32_t>(c.position()), chars, small, r.run.text))
        return std::nullopt;
    return r;
}

std::optional<PolyTextOutRecord> readPolyTextOutRecord(const Record& record)
{
    ByteCursor c = record.cursor();
    const TextHeader h = readTextHeader(c);
    const std::uint32_t strings = c.u32();
    if (!c.ok() || strings > c.remaining() / (kEmrTextWithRectSize - kRectSize))
        return std::nullopt;
    PolyTextOutRecord r{h.bounds, h.graphicsMode, h.xScale, h.yScale, {}};
    r.runs.reserve(strings);
    for (std::uint32_t i = 0; i < strings; ++i) {
        auto run = readEmrText(c, record, isEightBit(record));
        if (!run)
            return std::nullopt;
        r.runs.push_back(std::move(*run));
    }
    return r;
}

} // namespace emf
