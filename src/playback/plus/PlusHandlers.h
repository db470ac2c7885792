#pragma once

#include "metafile/plus/PlusRecord.h"

#include <optional>

namespace emf::plus {

class PlusPlayer;

// An EMF+ record handler plays one record. It returns false when the record's contents are
// malformed and it was skipped; the player counts those.
using PlusRecordHandler = bool (*)(PlusPlayer& player, const PlusRecord& record);

// Plays a record its reader read, or says it was malformed: the body of most handlers.
template <typename Record, typename Play> bool with(const std::optional<Record>& record, Play play)
{
    if (!record)
        return false;
    play(*record);
    return true;
}

// The handler for a record type, or nullptr when the player does not act on that type.
// EmfPlusObject and EmfPlusEndOfFile are the player's own.
PlusRecordHandler plusHandlerFor(std::uint16_t type);

// The families of handlers, one file each.
namespace state {
bool ignore(PlusPlayer&, const PlusRecord&); // records with no visible effect here
bool getDc(PlusPlayer&, const PlusRecord&);
bool save(PlusPlayer&, const PlusRecord&);
bool restore(PlusPlayer&, const PlusRecord&);
bool beginContainer(PlusPlayer&, const PlusRecord&);
bool beginContainerNoParams(PlusPlayer&, const PlusRecord&);
bool endContainer(PlusPlayer&, const PlusRecord&);
bool setWorldTransform(PlusPlayer&, const PlusRecord&);
bool resetWorldTransform(PlusPlayer&, const PlusRecord&);
bool multiplyWorldTransform(PlusPlayer&, const PlusRecord&);
bool translateWorldTransform(PlusPlayer&, const PlusRecord&);
bool scaleWorldTransform(PlusPlayer&, const PlusRecord&);
bool rotateWorldTransform(PlusPlayer&, const PlusRecord&);
bool setPageTransform(PlusPlayer&, const PlusRecord&);
bool setAntiAliasMode(PlusPlayer&, const PlusRecord&);
bool setTextRenderingHint(PlusPlayer&, const PlusRecord&);
bool setInterpolationMode(PlusPlayer&, const PlusRecord&);
bool setPixelOffsetMode(PlusPlayer&, const PlusRecord&);
bool setCompositingMode(PlusPlayer&, const PlusRecord&);
bool setRenderingOrigin(PlusPlayer&, const PlusRecord&);
} // namespace state

namespace clipping {
bool resetClip(PlusPlayer&, const PlusRecord&);
bool setClipRect(PlusPlayer&, const PlusRecord&);
bool setClipPath(PlusPlayer&, const PlusRecord&);
bool setClipRegion(PlusPlayer&, const PlusRecord&);
bool offsetClip(PlusPlayer&, const PlusRecord&);
} // namespace clipping

namespace shapes {
bool clear(PlusPlayer&, const PlusRecord&);
bool fillRects(PlusPlayer&, const PlusRecord&);
bool drawRects(PlusPlayer&, const PlusRecord&);
bool fillPolygon(PlusPlayer&, const PlusRecord&);
bool drawLines(PlusPlayer&, const PlusRecord&);
bool fillEllipse(PlusPlayer&, const PlusRecord&);
bool drawEllipse(PlusPlayer&, const PlusRecord&);
bool fillPie(PlusPlayer&, const PlusRecord&);
bool drawPie(PlusPlayer&, const PlusRecord&);
bool drawArc(PlusPlayer&, const PlusRecord&);
bool fillRegion(PlusPlayer&, const PlusRecord&);
bool fillPath(PlusPlayer&, const PlusRecord&);
bool drawPath(PlusPlayer&, const PlusRecord&);
bool fillClosedCurve(PlusPlayer&, const PlusRecord&);
bool drawClosedCurve(PlusPlayer&, const PlusRecord&);
bool drawCurve(PlusPlayer&, const PlusRecord&);
bool drawBeziers(PlusPlayer&, const PlusRecord&);
} // namespace shapes

namespace images {
bool drawImage(PlusPlayer&, const PlusRecord&);
bool drawImagePoints(PlusPlayer&, const PlusRecord&);
} // namespace images

namespace text {
bool drawString(PlusPlayer&, const PlusRecord&);
bool drawDriverString(PlusPlayer&, const PlusRecord&);
} // namespace text

} // namespace emf::plus
