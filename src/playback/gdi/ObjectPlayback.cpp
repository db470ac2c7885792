// Records that create, select and delete graphics objects.

#include "RecordHandlers.h"
#include "metafile/ObjectRecords.h"
#include "metafile/StateRecords.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/raster/DibDecoder.h"

#include <algorithm>

namespace emf::objects {

namespace {

// Copies the reference into the context's slot for Ref when the object holds that type; otherwise
// it changes nothing and returns false, which selectAny relies on to try the next type. The final
// else takes whatever Ref is not a pen, brush or font as a palette, so a further type needs a
// branch of its own.
template <typename Ref> bool select(RecordPlayer& p, const GdiObject& object)
{
    if (const auto* ref = std::get_if<Ref>(&object)) {
        if constexpr (std::is_same_v<Ref, PenRef>)
            p.dc().pen = *ref;
        else if constexpr (std::is_same_v<Ref, BrushRef>)
            p.dc().brush = *ref;
        else if constexpr (std::is_same_v<Ref, FontRef>)
            p.dc().font = *ref;
        else
            p.dc().palette = *ref;
        return true;
    }
    return false;
}

// Stops at the first type that matches. An object holds one type at a time, so at most one slot of
// the context changes.
bool selectAny(RecordPlayer& p, const GdiObject& object)
{
    return select<PenRef>(p, object) || select<BrushRef>(p, object) || select<FontRef>(p, object)
        || select<PaletteRef>(p, object);
}

// Selects what an index names: a stock object, or the object in that slot of the table (an
// empty slot or an index outside the table selects nothing).
template <typename Select> void selectIndexed(RecordPlayer& p, std::uint32_t index, Select select)
{
    // The flag is tested first and stripped, so stock::object gets the bare number and a stock
    // index never reaches the table.
    if (index & stock::kFlag)
        select(p, stock::object(index & ~stock::kFlag));
    else if (const GdiObject* object = p.objects().get(index))
        select(p, *object);
}

// The palette a metafile created at index, or nullptr when the slot holds none.
PaletteObject* paletteAt(RecordPlayer& p, std::uint32_t index)
{
    const GdiObject* object = p.objects().get(index);
    // A slot holding another type gives nullptr too. The pointer is borrowed from the table's
    // reference, so use it before the slot is erased or replaced.
    const auto* palette = object ? std::get_if<PaletteRef>(object) : nullptr;
    return palette ? palette->get() : nullptr;
}

// A pattern brush's whole bitmap, colours resolved through the selected palette. Nothing when
// the bitmap is malformed or too large.
std::optional<QImage> patternImage(const DibBits& pattern, const RecordPlayer& p)
{
    DibColors colors;
    // The palette selected now decides the colours of this image; selecting another one later does
    // not recolour it.
    colors.palette = p.dc().palette->entries;
    auto decoded = decodeDib(pattern, colors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->image);
}

// Shared end of the three brush records. A failed read arrives as an empty optional and is refused
// before the table is touched.
WellFormed storeBrush(RecordPlayer& p, const std::optional<CreateBrushRecord>& r)
{
    if (!r)
        return false;
    auto brush = std::make_shared<BrushObject>();
    brush->log = r->brush;
    // A bitmap that cannot be decoded leaves brush->pattern null, but the brush is stored and the
    // record still counts as well-formed, so later records naming the index find a brush.
    if (r->brush.pattern) {
        if (auto image = patternImage(*r->brush.pattern, p))
            brush->pattern = std::make_shared<const QImage>(std::move(*image));
    }
    p.objects().set(r->index, BrushRef(std::move(brush)));
    return true;
}

} // namespace

WellFormed createPen(RecordPlayer& p, const Record& record)
{
    const auto r = readCreatePenRecord(record);
    if (!r)
        return false;
    p.objects().set(r->index, PenRef(std::make_shared<const LogPen>(r->pen)));
    return true;
}

WellFormed extCreatePen(RecordPlayer& p, const Record& record)
{
    const auto r = readExtCreatePenRecord(record);
    if (!r)
        return false;
    // Both pen records end as the same kind of reference; strokeStyle tells them apart by LogPen's
    // extended flag. The LogPen is const because the table, the context and saved states may share
    // it.
    p.objects().set(r->index, PenRef(std::make_shared<const LogPen>(r->pen)));
    return true;
}

WellFormed createBrushIndirect(RecordPlayer& p, const Record& record)
{
    return storeBrush(p, readCreateBrushIndirectRecord(record));
}

WellFormed createDibPatternBrush(RecordPlayer& p, const Record& record)
{
    return storeBrush(p, readCreateDibPatternBrushRecord(record));
}

WellFormed createMonoBrush(RecordPlayer& p, const Record& record)
{
    return storeBrush(p, readCreateMonoBrushRecord(record));
}

WellFormed extCreateFont(RecordPlayer& p, const Record& record)
{
    // Not const, so that the font can be moved out below; from a const record the move would
    // quietly copy.
    auto r = readExtCreateFontRecord(record);
    if (!r)
        return false;
    auto font = std::make_shared<FontObject>();
    font->log = std::move(r->font);
    p.objects().set(r->index, FontRef(std::move(font)));
    return true;
}

WellFormed createPalette(RecordPlayer& p, const Record& record)
{
    auto r = readCreatePaletteRecord(record);
    if (!r)
        return false;
    // Unlike a pen, a palette stays mutable: setPaletteEntries and resizePalette edit it in place,
    // and a context that has it selected sees the change at once.
    auto palette = std::make_shared<PaletteObject>();
    palette->entries = std::move(r->entries);
    p.objects().set(r->index, PaletteRef(std::move(palette)));
    return true;
}

WellFormed setPaletteEntries(RecordPlayer& p, const Record& record)
{
    const auto r = readSetPaletteEntriesRecord(record);
    if (!r)
        return false;
    if (PaletteObject* palette = paletteAt(p, r->index)) {
        auto& entries = palette->entries;
        // Start is clamped first, since entries.size() - start would wrap around for a start past
        // the end. With 16 entries, a start of 14 and 5 new entries, count is 2: entries 14 and 15
        // change and three are dropped. A start of 20 becomes 16 and copies nothing.
        const std::size_t start = std::min<std::size_t>(r->start, entries.size());
        const std::size_t count = std::min(r->entries.size(), entries.size() - start);
        std::copy_n(r->entries.begin(), count, entries.begin() + std::ptrdiff_t(start));
    }
    // A slot without a palette is no error: the record was readable, so it does not count as
    // malformed.
    return true;
}

// Shrinking drops the last entries; RecordPlayer::color then gives black for an index past the new
// end.
WellFormed resizePalette(RecordPlayer& p, const Record& record)
{
    const auto r = readResizePaletteRecord(record);
    if (!r)
        return false;
    // New entries are black.
    if (PaletteObject* palette = paletteAt(p, r->index))
        palette->entries.resize(r->entries);
    return true;
}

WellFormed selectPalette(RecordPlayer& p, const Record& record)
{
    const auto index = readU32Record(record);
    // Tests whether a value was read, not whether it is zero: index 0 goes on to the lookup.
    if (!index)
        return false;
    // Only a palette is accepted here; an index naming a pen, say, leaves the context as it was.
    selectIndexed(p, *index, select<PaletteRef>);
    return true;
}

WellFormed selectObject(RecordPlayer& p, const Record& record)
{
    const auto index = readU32Record(record);
    if (!index)
        return false;
    // Takes palettes as well, so this record can do the work of selectPalette.
    selectIndexed(p, *index, selectAny);
    return true;
}

WellFormed deleteObject(RecordPlayer& p, const Record& record)
{
    const auto index = readU32Record(record);
    if (!index)
        return false;
    // A selected object stays in use by the context: it holds its own reference.
    p.objects().erase(*index);
    return true;
}

} // namespace emf::objects
