// Clipping: rectangles, paths and regions combined with the clip in force, and its offset.

#include "Conversions.h"
#include "Figures.h"
#include "PlusHandlers.h"
#include "PlusPlayer.h"
#include "RegionPixels.h"
#include "metafile/plus/StateRecords.h"

#include <cmath>

namespace emf::plus::clipping {

namespace {

// Applies one combine mode to the clip in force. An unlimited clip is handled apart because it has
// no region of its own to compute with. The player is told of the change last, once the state
// holds the new clip.
void combine(PlusPlayer& p, const QRegion& other, CombineMode mode)
{
    ClipArea& clip = p.state().clip;
    if (mode == CombineMode::Replace) {
        clip = ClipArea::pixels(other);
    } else if (clip.isEverything()) {
        // Everything combined with a region.
        switch (mode) {
        case CombineMode::Intersect: clip = ClipArea::pixels(other); break;
        case CombineMode::Xor:
        // Everything xor a region and everything without it are the same area, so both subtract
        // the region from everywhere(), which stands in for the unlimited clip.
        case CombineMode::Exclude: clip = ClipArea::pixels(combined(p, everywhere(p), other, RegionOp::Exclude)); break;
        // Complement keeps what lies in the new region but outside the clip; outside everything
        // there is nothing.
        case CombineMode::Complement: clip = ClipArea::pixels(QRegion()); break;
        // Union lands here: everything joined with a region is still everything.
        default: break;
        }
    } else {
        const RegionOp op = mode == CombineMode::Intersect ? RegionOp::Intersect
            : mode == CombineMode::Union                   ? RegionOp::Union
            : mode == CombineMode::Xor                     ? RegionOp::Xor
            : mode == CombineMode::Exclude                 ? RegionOp::Exclude
                                                           : RegionOp::Complement;
        // The order of operands matters: Exclude takes the new region out of the clip, Complement
        // the clip out of the new region.
        clip = ClipArea::pixels(combined(p, clip.region(), other, op));
    }
    p.clipChanged();
}

} // namespace

WellFormed resetClip(PlusPlayer& p, const PlusRecord&)
{
    // Only the current clip is reset; outerClip stays, so a container remains inside the clip it
    // began with.
    p.state().clip = ClipArea::everything();
    p.clipChanged();
    return true;
}

WellFormed setClipRect(PlusPlayer& p, const PlusRecord& r)
{
    const auto c = readSetClipRect(r);
    if (!c)
        return false;
    combine(p, rectPixels(p, toQRectF(c->rect)), c->mode);
    return true;
}

WellFormed setClipPath(PlusPlayer& p, const PlusRecord& r)
{
    const SetClipObjectRecord c = readSetClipObject(r);
    // A missing path leaves the clip alone but the record still counts as well formed. The check
    // also ensures that std::get in the lambda below finds a Path.
    if (!p.objects().get<Path>(c.objectId))
        return true;
    // The transform goes along with the id because the same path covers different pixels under
    // another one.
    const QRegion pixels = p.objects().pixels(c.objectId, p.worldToPixels(), [&](const PlusObject& object) {
        return figurePixels(p, pathFigure(std::get<Path>(object)));
    });
    combine(p, pixels, c.mode);
    return true;
}

WellFormed setClipRegion(PlusPlayer& p, const PlusRecord& r)
{
    const SetClipObjectRecord c = readSetClipObject(r);
    // Same rule as for paths: no such region, no change, and no complaint about the record.
    if (!p.objects().get<Region>(c.objectId))
        return true;
    const QRegion pixels = p.objects().pixels(c.objectId, p.worldToPixels(), [&](const PlusObject& object) {
        return regionPixels(p, std::get<Region>(object));
    });
    combine(p, pixels, c.mode);
    return true;
}

WellFormed offsetClip(PlusPlayer& p, const PlusRecord& r)
{
    const auto o = readOffsetClip(r);
    if (!o || !usable(o->dx) || !usable(o->dy))
        return false;
    // The offset is in world units; the clip moves by whole pixels.
    const QTransform& t = p.worldToPixels();
    // An offset is a distance, not a point, so the matrix's translation is left out: at a scale of
    // 2, dx = 3 moves the clip by 6 pixels wherever the origin lies.
    const QPointF d(o->dx * t.m11() + o->dy * t.m21(), o->dx * t.m12() + o->dy * t.m22());
    // Each factor may be usable and the product still huge; the limit keeps the rounded values
    // well within int.
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || std::abs(d.x()) > 1e7 || std::abs(d.y()) > 1e7)
        return false;
    p.state().clip.translate(QPoint(int(std::lround(d.x())), int(std::lround(d.y()))), p.clipReach());
    p.clipChanged();
    return true;
}

} // namespace emf::plus::clipping
