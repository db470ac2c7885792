// Clipping: rectangles, paths and regions combined with the clip in force, and its offset.

#include "metafile/plus/StateRecords.h"
#include "playback/plus/Conversions.h"
#include "playback/plus/Figures.h"
#include "playback/plus/PlusHandlers.h"
#include "playback/plus/PlusPlayer.h"
#include "playback/plus/RegionPixels.h"

#include <cmath>

namespace emf::plus::clipping {

namespace {

void combine(PlusPlayer& p, const QRegion& other, CombineMode mode)
{
    ClipArea& clip = p.state().clip;
    const QRect surface = everywhere(p).boundingRect();
    switch (mode) {
    case CombineMode::Replace: clip.combine(other, RegionMode::Copy, surface); break;
    case CombineMode::Intersect: clip.combine(other, RegionMode::And, surface); break;
    case CombineMode::Union: clip.combine(other, RegionMode::Or, surface); break;
    case CombineMode::Xor: clip.combine(other, RegionMode::Xor, surface); break;
    case CombineMode::Exclude: clip.combine(other, RegionMode::Diff, surface); break;
    case CombineMode::Complement:
        // What the new region has and the clip has not.
        clip = ClipArea::pixels(clip.isEverything() ? QRegion() : other.subtracted(clip.region()));
        break;
    }
    p.clipChanged();
}

} // namespace

bool resetClip(PlusPlayer& p, const PlusRecord&)
{
    p.state().clip = ClipArea::everything();
    p.clipChanged();
    return true;
}

bool setClipRect(PlusPlayer& p, const PlusRecord& r)
{
    const auto c = readSetClipRect(r);
    if (!c)
        return false;
    combine(p, rectPixels(p, toQRectF(c->rect)), c->mode);
    return true;
}

bool setClipPath(PlusPlayer& p, const PlusRecord& r)
{
    const SetClipObjectRecord c = readSetClipObject(r);
    const Path* path = p.objects().get<Path>(c.objectId);
    if (!path)
        return true;
    combine(p, figurePixels(p, pathFigure(*path)), c.mode);
    return true;
}

bool setClipRegion(PlusPlayer& p, const PlusRecord& r)
{
    const SetClipObjectRecord c = readSetClipObject(r);
    const Region* region = p.objects().get<Region>(c.objectId);
    if (!region)
        return true;
    combine(p, regionPixels(p, *region), c.mode);
    return true;
}

bool offsetClip(PlusPlayer& p, const PlusRecord& r)
{
    const auto o = readOffsetClip(r);
    if (!o || !usable(o->dx) || !usable(o->dy))
        return false;
    // The offset is in world units; the clip moves by whole pixels.
    const QTransform& t = p.worldToPixels();
    const QPointF d(o->dx * t.m11() + o->dy * t.m21(), o->dx * t.m12() + o->dy * t.m22());
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || std::abs(d.x()) > 1e7 || std::abs(d.y()) > 1e7)
        return false;
    p.state().clip.translate(QPoint(int(std::lround(d.x())), int(std::lround(d.y()))));
    p.clipChanged();
    return true;
}

} // namespace emf::plus::clipping
