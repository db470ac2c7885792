/*
 * Tells whether a record's data can be decoded as its type demands. It runs the typed reader for
 * the record's kind, keeps only whether a value came back and throws the value away. It holds no
 * state and looks at one record at a time, so the order of the calls doesn't matter.
 */
#include "metafile/plus/RecordCheck.h"

#include "metafile/plus/DrawingRecords.h"
#include "metafile/plus/PlusHeader.h"
#include "metafile/plus/PlusRecord.h"
#include "metafile/plus/StateRecords.h"
#include "metafile/plus/TextRecords.h"

namespace emf::plus {

// The answer is only as strict as the reader behind it: a reader that accepts more or less changes
// the result here too. A check costs a full decode, including any arrays the reader builds.
bool readsAsTyped(const PlusRecord& r)
{
    using T = PlusRecordType;
    switch (r.kind()) {
    case T::Header: return readPlusHeader(r).has_value();
    case T::Clear: return readClear(r).has_value();
    case T::FillRects: return readFillRects(r).has_value();
    case T::DrawRects: return readDrawRects(r).has_value();
    case T::FillPolygon: return readFillPolygon(r).has_value();
    case T::DrawLines: return readDrawLines(r).has_value();
    case T::FillEllipse: return readFillEllipse(r).has_value();
    case T::DrawEllipse: return readDrawEllipse(r).has_value();
    case T::FillPie: return readFillPie(r).has_value();
    // Pies and arcs go through one reader, so both are held to the same layout.
    case T::DrawPie:
    case T::DrawArc: return readDrawArc(r).has_value();
    case T::FillRegion: return readFillRegion(r).has_value();
    case T::FillPath: return readFillPath(r).has_value();
    case T::DrawPath: return readDrawPath(r).has_value();
    case T::FillClosedCurve: return readFillClosedCurve(r).has_value();
    case T::DrawClosedCurve: return readDrawClosedCurve(r).has_value();
    case T::DrawCurve: return readDrawCurve(r).has_value();
    case T::DrawBeziers: return readDrawBeziers(r).has_value();
    case T::DrawImage: return readDrawImage(r).has_value();
    case T::DrawImagePoints: return readDrawImagePoints(r).has_value();
    case T::DrawString: return readDrawString(r).has_value();
    case T::DrawDriverString: return readDrawDriverString(r).has_value();
    case T::SetRenderingOrigin: return readSetRenderingOrigin(r).has_value();
    // These four share readStackRecord, which wants a single 32-bit value in the data.
    case T::Save:
    case T::Restore:
    case T::BeginContainerNoParams:
    case T::EndContainer: return readStackRecord(r).has_value();
    case T::BeginContainer: return readBeginContainer(r).has_value();
    case T::SetWorldTransform: return readSetWorldTransform(r).has_value();
    case T::MultiplyWorldTransform: return readMultiplyWorldTransform(r).has_value();
    case T::TranslateWorldTransform: return readTranslateWorldTransform(r).has_value();
    case T::ScaleWorldTransform: return readScaleWorldTransform(r).has_value();
    case T::RotateWorldTransform: return readRotateWorldTransform(r).has_value();
    case T::SetPageTransform: return readSetPageTransform(r).has_value();
    case T::SetClipRect: return readSetClipRect(r).has_value();
    case T::OffsetClip: return readOffsetClip(r).has_value();
    // True here means that there was nothing to try, not that the data was read. Clips by path or
    // region end up here, as readSetClipObject takes everything from the flags and can't fail; so
    // do object records and unknown types. A new record type with a typed reader needs a case
    // above, or it passes unread.
    default: return true;
    }
}

} // namespace emf::plus
