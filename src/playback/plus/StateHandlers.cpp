// The graphics state: Save and Restore, containers, the world and page transforms, and the
// rendering properties.

#include "Conversions.h"
#include "PlusHandlers.h"
#include "PlusPlayer.h"
#include "metafile/plus/StateRecords.h"

namespace emf::plus::state {

namespace {

// The world transform changed by another: applied after it (post-multiplied) or before it.
void multiply(PlusPlayer& p, const QTransform& by, bool postMultiply)
{
    // QTransform applies the left factor first. With a world that scales by 2 and a translation of
    // 10, x = 1 becomes 12 when post-multiplied (1 * 2 + 10) and 22 when pre-multiplied ((1 + 10)
    // * 2).
    QTransform& world = p.state().world;
    world = postMultiply ? world * by : by * world;
    // The player caches its world-to-output transforms; without this call the next drawing would
    // use the old ones.
    p.transformChanged();
}

} // namespace

// Reports the record as well formed and leaves the state alone.
WellFormed ignore(PlusPlayer&, const PlusRecord&)
{
    return true;
}

// Draws nothing itself: it raises the flag that lets the GDI records after this one through to the
// GDI player.
WellFormed getDc(PlusPlayer& p, const PlusRecord&)
{
    p.openGdiSection();
    return true;
}

WellFormed save(PlusPlayer& p, const PlusRecord& r)
{
    return with(readStackRecord(r), [&](const StackRecord& s) { p.save(s.stackIndex); });
}

WellFormed restore(PlusPlayer& p, const PlusRecord& r)
{
    return with(readStackRecord(r), [&](const StackRecord& s) { p.restore(s.stackIndex); });
}

// Checks the record and works out the mapping from source to destination rectangle; the player
// does the saving and nesting. A rejected record opens no container.
WellFormed beginContainer(PlusPlayer& p, const PlusRecord& r)
{
    const auto c = readBeginContainer(r);
    if (!c)
        return false;
    const QRectF src = toQRectF(c->src);
    const QRectF dest = toQRectF(c->dest);
    // The source size is divided by below, so a zero width or height is refused, as are
    // destination sizes that are not finite.
    if (!usable(c->src.x) || !usable(c->src.y) || !usable(c->dest.x) || !usable(c->dest.y) || src.width() == 0
        || src.height() == 0 || !std::isfinite(dest.width()) || !std::isfinite(dest.height()))
        return false;
    // Both rectangles are in the record's unit: the destination is brought into world units.
    const QPointF scale = p.worldUnitsPer(static_cast<Unit>(c->pageUnit));
    // With 2 world units per unit on both axes, a destination of (10, 0) sized 100 x 50 becomes
    // (20, 0) sized 200 x 100.
    const QRectF destWorld(dest.x() * scale.x(), dest.y() * scale.y(), dest.width() * scale.x(),
                           dest.height() * scale.y());
    // Move the source corner to the origin, scale, then move to the destination corner; the order
    // matters, as the scale must act about the origin. For a 50 x 50 source at (0, 0) and the
    // destination above, the scales are 4 and 2, and (25, 25) lands on (120, 50).
    const QTransform srcToDest = QTransform::fromTranslate(-src.x(), -src.y())
        * QTransform::fromScale(destWorld.width() / src.width(), destWorld.height() / src.height())
        * QTransform::fromTranslate(destWorld.x(), destWorld.y());
    p.beginContainer(c->stackIndex, srcToDest);
    return true;
}

WellFormed beginContainerNoParams(PlusPlayer& p, const PlusRecord& r)
{
    // With the identity mapping, the container's space starts out coinciding with the current
    // world space.
    return with(readStackRecord(r), [&](const StackRecord& s) { p.beginContainer(s.stackIndex, QTransform()); });
}

WellFormed endContainer(PlusPlayer& p, const PlusRecord& r)
{
    return with(readStackRecord(r), [&](const StackRecord& s) { p.endContainer(s.stackIndex); });
}

WellFormed setWorldTransform(PlusPlayer& p, const PlusRecord& r)
{
    // The matrix is checked before the state is touched, so a rejected record leaves the previous
    // transform in force. The other transform handlers do the same.
    const auto t = readSetWorldTransform(r);
    if (!t || !usable(t->matrix))
        return false;
    p.state().world = toQTransform(t->matrix);
    p.transformChanged();
    return true;
}

WellFormed resetWorldTransform(PlusPlayer& p, const PlusRecord&)
{
    // Resets the world transform alone; page unit and page scale keep their values.
    p.state().world.reset();
    p.transformChanged();
    return true;
}

WellFormed multiplyWorldTransform(PlusPlayer& p, const PlusRecord& r)
{
    const auto t = readMultiplyWorldTransform(r);
    if (!t || !usable(t->matrix))
        return false;
    multiply(p, toQTransform(t->matrix), t->postMultiply);
    return true;
}

WellFormed translateWorldTransform(PlusPlayer& p, const PlusRecord& r)
{
    const auto t = readTranslateWorldTransform(r);
    if (!t || !usable(t->x) || !usable(t->y))
        return false;
    multiply(p, QTransform::fromTranslate(t->x, t->y), t->postMultiply);
    return true;
}

WellFormed scaleWorldTransform(PlusPlayer& p, const PlusRecord& r)
{
    const auto t = readScaleWorldTransform(r);
    if (!t || !usable(t->x) || !usable(t->y))
        return false;
    multiply(p, QTransform::fromScale(t->x, t->y), t->postMultiply);
    return true;
}

WellFormed rotateWorldTransform(PlusPlayer& p, const PlusRecord& r)
{
    const auto t = readRotateWorldTransform(r);
    if (!t || !usable(t->angle))
        return false;
    // Clockwise in a y-down space, as QTransform turns.
    multiply(p, QTransform().rotate(t->angle), t->postMultiply);
    return true;
}

WellFormed setPageTransform(PlusPlayer& p, const PlusRecord& r)
{
    const auto t = readSetPageTransform(r);
    // A zero scale would collapse the page and a negative one mirror it, so both are refused and
    // the old page transform stays.
    if (!t || !usable(t->scale) || t->scale <= 0)
        return false;
    // A unit beyond the last known one does not reject the record: it is taken as Pixel, and the
    // scale still applies.
    p.state().pageUnit = t->unit <= std::uint8_t(Unit::Millimeter) ? static_cast<Unit>(t->unit) : Unit::Pixel;
    p.state().pageScale = t->scale;
    p.transformChanged();
    return true;
}

WellFormed setAntiAliasMode(PlusPlayer& p, const PlusRecord& r)
{
    // Needs no invalidation, since beginDrawing() takes the antialiasing mode from the state.
    p.state().antiAlias = readSetAntiAliasMode(r).antiAlias;
    return true;
}

WellFormed setTextRenderingHint(PlusPlayer& p, const PlusRecord& r)
{
    p.state().textHint = readSetTextRenderingHint(r);
    return true;
}

WellFormed setInterpolationMode(PlusPlayer& p, const PlusRecord& r)
{
    p.state().interpolation = readSetInterpolationMode(r);
    return true;
}

WellFormed setPixelOffsetMode(PlusPlayer& p, const PlusRecord& r)
{
    p.state().pixelOffset = readSetPixelOffsetMode(r);
    // The offset mode is part of worldToOutput() as a half-pixel shift, so the cached transforms
    // are out of date although neither world nor page changed.
    p.transformChanged();
    return true;
}

WellFormed setCompositingMode(PlusPlayer& p, const PlusRecord& r)
{
    // Takes effect at the next beginDrawing(), which sets the painter's compositing from the
    // state.
    p.state().compositing = readSetCompositingMode(r);
    return true;
}

WellFormed setRenderingOrigin(PlusPlayer& p, const PlusRecord& r)
{
    return with(readSetRenderingOrigin(r), [&](const RenderingOriginRecord& o) {
        p.state().renderingOrigin = QPoint(o.x, o.y);
    });
}

} // namespace emf::plus::state
