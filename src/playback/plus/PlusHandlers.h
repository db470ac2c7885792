#pragma once

#include "metafile/plus/PlusRecord.h"
#include "playback/base/Playback.h"

#include <optional>

namespace emf::plus {

class PlusPlayer;

// An EMF+ record handler plays one record, and says whether its contents were well-formed: a
// malformed record is skipped, and the player counts it.
using PlusRecordHandler = WellFormed (*)(PlusPlayer& player, const PlusRecord& record);

// Plays a record its reader read, or says it was malformed: the body of most handlers.
template <typename Record, typename Play> WellFormed with(const std::optional<Record>& record, Play play)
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
WellFormed ignore(PlusPlayer&, const PlusRecord&); // records with no visible effect here
WellFormed getDc(PlusPlayer&, const PlusRecord&);
WellFormed save(PlusPlayer&, const PlusRecord&);
WellFormed restore(PlusPlayer&, const PlusRecord&);
WellFormed beginContainer(PlusPlayer&, const PlusRecord&);
WellFormed beginContainerNoParams(PlusPlayer&, const PlusRecord&);
WellFormed endContainer(PlusPlayer&, const PlusRecord&);
WellFormed setWorldTransform(PlusPlayer&, const PlusRecord&);
WellFormed resetWorldTransform(PlusPlayer&, const PlusRecord&);
WellFormed multiplyWorldTransform(PlusPlayer&, const PlusRecord&);
WellFormed translateWorldTransform(PlusPlayer&, const PlusRecord&);
WellFormed scaleWorldTransform(PlusPlayer&, const PlusRecord&);
WellFormed rotateWorldTransform(PlusPlayer&, const PlusRecord&);
WellFormed setPageTransform(PlusPlayer&, const PlusRecord&);
WellFormed setAntiAliasMode(PlusPlayer&, const PlusRecord&);
WellFormed setTextRenderingHint(PlusPlayer&, const PlusRecord&);
WellFormed setInterpolationMode(PlusPlayer&, const PlusRecord&);
WellFormed setPixelOffsetMode(PlusPlayer&, const PlusRecord&);
WellFormed setCompositingMode(PlusPlayer&, const PlusRecord&);
WellFormed setRenderingOrigin(PlusPlayer&, const PlusRecord&);
} // namespace state

namespace clipping {
WellFormed resetClip(PlusPlayer&, const PlusRecord&);
WellFormed setClipRect(PlusPlayer&, const PlusRecord&);
WellFormed setClipPath(PlusPlayer&, const PlusRecord&);
WellFormed setClipRegion(PlusPlayer&, const PlusRecord&);
WellFormed offsetClip(PlusPlayer&, const PlusRecord&);
} // namespace clipping

namespace shapes {
WellFormed clear(PlusPlayer&, const PlusRecord&);
WellFormed fillRects(PlusPlayer&, const PlusRecord&);
WellFormed drawRects(PlusPlayer&, const PlusRecord&);
WellFormed fillPolygon(PlusPlayer&, const PlusRecord&);
WellFormed drawLines(PlusPlayer&, const PlusRecord&);
WellFormed fillEllipse(PlusPlayer&, const PlusRecord&);
WellFormed drawEllipse(PlusPlayer&, const PlusRecord&);
WellFormed fillPie(PlusPlayer&, const PlusRecord&);
WellFormed drawPie(PlusPlayer&, const PlusRecord&);
WellFormed drawArc(PlusPlayer&, const PlusRecord&);
WellFormed fillRegion(PlusPlayer&, const PlusRecord&);
WellFormed fillPath(PlusPlayer&, const PlusRecord&);
WellFormed drawPath(PlusPlayer&, const PlusRecord&);
WellFormed fillClosedCurve(PlusPlayer&, const PlusRecord&);
WellFormed drawClosedCurve(PlusPlayer&, const PlusRecord&);
WellFormed drawCurve(PlusPlayer&, const PlusRecord&);
WellFormed drawBeziers(PlusPlayer&, const PlusRecord&);
} // namespace shapes

namespace images {
WellFormed drawImage(PlusPlayer&, const PlusRecord&);
WellFormed drawImagePoints(PlusPlayer&, const PlusRecord&);
} // namespace images

namespace text {
WellFormed drawString(PlusPlayer&, const PlusRecord&);
WellFormed drawDriverString(PlusPlayer&, const PlusRecord&);
} // namespace text

} // namespace emf::plus
