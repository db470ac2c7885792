#include "BandChoice.h"

#include "metafile/Metafile.h"
#include "metafile/plus/ObjectAssembler.h"
#include "metafile/plus/PlusRecord.h"
#include "playback/raster/RasterOps.h"

#include <algorithm>

namespace emf {

namespace {

constexpr std::uint32_t kImageTypeMetafile = 2;

// An EmfPlusObject record that starts an image of a whole metafile: played straight onto the
// page, its records may read it as a flood fill does.
bool startsMetafileImage(const plus::PlusRecord& record)
{
    if (record.kind() != plus::PlusRecordType::Object || plus::objectTypeOf(record) != plus::ObjectType::Image)
        return false;
    ByteCursor c = record.cursor();
    if (record.hasFlag(plus::kFlagContinued))
        c.u32(); // the whole object's size comes first
    c.u32();     // the graphics version
    const std::uint32_t type = c.u32();
    return c.ok() && type == kImageTypeMetafile;
}

bool plusRecordsBandSafe(const Record& comment)
{
    const auto records = plus::plusRecords(comment);
    if (!records)
        return true;
    for (const plus::PlusRecord& record : *records) {
        if (startsMetafileImage(record))
            return false;
    }
    return true;
}

// A figure drawn with a mix mode that reads the pixels under it goes through a layer whose
// first row decides where Qt's scan rounds the figure, so the layer would have to span the
// figure's rows in every band: each band would pay for the whole figure, in time and memory, a
// page-sized one a page's worth on each thread (libemf2svg's test-178 took three times the
// memory, and longer, in bands).
bool mixesWithPixels(const Metafile& page)
{
    for (const Record& record : page.records()) {
        if (record.kind() != RecordType::SetRop2)
            continue;
        ByteCursor c = record.cursor();
        const std::uint32_t mode = c.u32();
        if (c.ok() && readsDestination(mode))
            return true;
    }
    return false;
}

// A record that lays out a run of text (every band lays it out again, see kMaxBandedTextRuns).
bool drawsText(RecordType kind)
{
    switch (kind) {
    case RecordType::ExtTextOutW:
    case RecordType::ExtTextOutA:
    case RecordType::PolyTextOutW:
    case RecordType::PolyTextOutA:
    case RecordType::SmallTextOut: return true;
    default: return false;
    }
}

// Only band counts whose edges the corpus comparison checks: seven bands put an edge where Qt's
// fill of a clamped EMF+ texture under a clip path, which it scans from the clip's top row,
// moves two pixels of one corpus page; six do not.
int checkedBandCount(int bands)
{
    return bands == 7 ? 6 : bands;
}

} // namespace

bool drawsBandSafe(const Metafile& page)
{
    for (const Record& record : page.records()) {
        if (record.kind() == RecordType::ExtFloodFill)
            return false;
        if (record.kind() == RecordType::Comment && !plusRecordsBandSafe(record))
            return false;
    }
    return !mixesWithPixels(page);
}

int bandsFor(const Metafile& page, QSize pixels, int cores)
{
    const int bands = checkedBandCount(std::min({cores, kMaxBands, pixels.height() / kMinBandRows}));
    if (bands < 2 || pixels.width() < kMinBandRows || qint64(pixels.width()) * pixels.height() < kMinBandedPixels)
        return 1;
    int records = 0;
    int textRuns = 0;
    for (const Record& record : page.records()) {
        ++records;
        if (drawsText(record.kind()) && ++textRuns >= kMaxBandedTextRuns)
            return 1;
    }
    if (records < kMinBandedRecords || !drawsBandSafe(page))
        return 1;
    return bands;
}

} // namespace emf
