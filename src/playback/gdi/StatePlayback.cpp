// Records that change the device context's modes, colours, mapping and transforms.

#include "RecordHandlers.h"
#include "metafile/StateRecords.h"
#include "playback/gdi/RecordPlayer.h"

#include <cmath>

namespace emf::state {

namespace {

// Reads a one-value record and stores it through the setter.
template <typename Set> bool withU32(const Record& record, Set set)
{
    // The setter runs only when the value could be read, so a record that fails to read leaves the
    // state as it was. A setter that declines a value still gives true here, because the record
    // itself was readable.
    const auto value = readU32Record(record);
    if (!value)
        return false;
    set(*value);
    return true;
}

QTransform toQTransform(const XForm& x)
{
    return QTransform(x.m11, x.m12, x.m21, x.m22, x.dx, x.dy);
}

// A transform whose numbers would poison every coordinate after it is refused.
bool usable(const XForm& x)
{
    // The finite test is needed beside the limit, since a NaN compares false with 1e9 and would
    // pass it. The limit applies to either sign, and exactly 1e9 is still accepted.
    for (float v : {x.m11, x.m12, x.m21, x.m22, x.dx, x.dy})
        if (!std::isfinite(v) || std::abs(v) > 1e9f)
            return false;
    return true;
}

// No record sets the graphics mode; a world transform can only be set or changed in the
// advanced mode, so a record that does so says the recording context was in it.
void enterAdvancedMode(RecordPlayer& p)
{
    p.dc().graphicsMode = mode::kGraphicsAdvanced;
}

// The product is formed in 64 bits, so a large extent times a large numerator does not overflow
// before the division. The division truncates toward zero: 7 scaled by 1/2 gives 3, and -7 gives
// -3. The caller must rule out a zero denom.
std::int32_t scaled(std::int32_t value, std::int32_t num, std::int32_t denom)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * num / denom);
}

} // namespace

WellFormed setMapMode(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t mode) {
        emf::setMapMode(p.dc(), mode, p.referenceDevice());
        // The cached transforms are only marked stale here and are rebuilt on demand, so each
        // handler that alters the mapping has to make this call or later drawing would use the old
        // one.
        p.mappingChanged();
    });
}

WellFormed setWindowExt(RecordPlayer& p, const Record& r)
{
    const auto size = readSizeRecord(r);
    if (!size)
        return false;
    setWindowExtent(p.dc(), *size, p.referenceDevice());
    p.mappingChanged();
    return true;
}

WellFormed setViewportExt(RecordPlayer& p, const Record& r)
{
    const auto size = readSizeRecord(r);
    if (!size)
        return false;
    setViewportExtent(p.dc(), *size, p.referenceDevice());
    p.mappingChanged();
    return true;
}

WellFormed setWindowOrg(RecordPlayer& p, const Record& r)
{
    const auto point = readPointRecord(r);
    if (!point)
        return false;
    p.dc().windowOrg = *point;
    p.mappingChanged();
    return true;
}

WellFormed setViewportOrg(RecordPlayer& p, const Record& r)
{
    const auto point = readPointRecord(r);
    if (!point)
        return false;
    p.dc().viewportOrg = *point;
    p.mappingChanged();
    return true;
}

WellFormed scaleViewportExt(RecordPlayer& p, const Record& r)
{
    const auto s = readScaleExtentRecord(r);
    // Zero denominators are refused before scaled() divides by them, and the extent is left alone.
    if (!s || s->xDenom == 0 || s->yDenom == 0)
        return false;
    const SizeL ext = p.dc().viewportExt;
    // Both axes are scaled from the current extent, so repeated records accumulate: a width of 200
    // scaled by 3/2 becomes 300, and the same record again makes it 450.
    setViewportExtent(p.dc(), {scaled(ext.cx, s->xNum, s->xDenom), scaled(ext.cy, s->yNum, s->yDenom)},
                      p.referenceDevice());
    p.mappingChanged();
    return true;
}

WellFormed scaleWindowExt(RecordPlayer& p, const Record& r)
{
    const auto s = readScaleExtentRecord(r);
    if (!s || s->xDenom == 0 || s->yDenom == 0)
        return false;
    const SizeL ext = p.dc().windowExt;
    setWindowExtent(p.dc(), {scaled(ext.cx, s->xNum, s->xDenom), scaled(ext.cy, s->yNum, s->yDenom)},
                    p.referenceDevice());
    p.mappingChanged();
    return true;
}

WellFormed setWorldTransform(RecordPlayer& p, const Record& r)
{
    const auto x = readWorldTransformRecord(r);
    if (!x || !usable(*x))
        return false;
    p.dc().world = toQTransform(*x);
    enterAdvancedMode(p);
    p.mappingChanged();
    return true;
}

WellFormed modifyWorldTransform(RecordPlayer& p, const Record& r)
{
    const auto m = readModifyWorldTransformRecord(r);
    // The numbers are checked before the mode is looked at, so an Identity record with unusable
    // ones is refused too, although it would not use them.
    if (!m || !usable(m->xform))
        return false;
    const QTransform x = toQTransform(m->xform);
    // A reference, so the cases below change the context's own transform in place.
    QTransform& world = p.dc().world;
    switch (m->mode) {
    case ModifyWorldMode::Identity: world.reset(); break;
    // QTransform applies the left factor first, so the order of the product matters. With x
    // doubling and world shifting by 10, a coordinate of 3 becomes 3 * 2 + 10 = 16 here, while
    // RightMultiply gives (3 + 10) * 2 = 26.
    case ModifyWorldMode::LeftMultiply: world = x * world; break;
    case ModifyWorldMode::RightMultiply: world = world * x; break;
    case ModifyWorldMode::Set: world = x; break;
    // An unknown mode leaves before the graphics mode or the cached transforms are touched.
    default: return false;
    }
    enterAdvancedMode(p);
    p.mappingChanged();
    return true;
}

WellFormed saveDc(RecordPlayer& p, const Record&)
{
    p.saveState();
    return true;
}

WellFormed restoreDc(RecordPlayer& p, const Record& r)
{
    const auto which = readI32Record(r);
    if (!which)
        return false;
    // The record counts as well formed whatever the index, since one outside the stack is ignored
    // by restoreState.
    p.restoreState(*which);
    return true;
}

WellFormed setBkMode(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) { p.dc().backgroundMode = v; });
}

WellFormed setBkColor(RecordPlayer& p, const Record& r)
{
    const auto color = readColorRecord(r);
    if (!color)
        return false;
    p.dc().backgroundColor = *color;
    return true;
}

WellFormed setTextColor(RecordPlayer& p, const Record& r)
{
    const auto color = readColorRecord(r);
    if (!color)
        return false;
    // Stored as the record gives it; palette forms are resolved through p.color() when text is
    // drawn.
    p.dc().textColor = *color;
    return true;
}

WellFormed setTextAlign(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) { p.dc().textAlign = v; });
}

WellFormed setPolyFillMode(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) { p.dc().polyFillMode = v; });
}

WellFormed setRop2(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) {
        // A value outside 1 to 16 keeps the previous operation, yet the record still counts as
        // well formed.
        if (v >= 1 && v <= 16)
            p.dc().rop2 = v;
    });
}

WellFormed setStretchBltMode(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) { p.dc().stretchBltMode = v; });
}

WellFormed setArcDirection(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) {
        if (v == mode::kCounterClockwise || v == mode::kClockwise)
            p.dc().arcDirection = v;
    });
}

WellFormed setMiterLimit(RecordPlayer& p, const Record& r)
{
    const auto limit = readMiterLimitRecord(r);
    if (!limit)
        return false;
    p.dc().miterLimit = *limit;
    return true;
}

WellFormed setMapperFlags(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) { p.dc().mapperFlags = v; });
}

WellFormed setLayout(RecordPlayer& p, const Record& r)
{
    return withU32(r, [&](std::uint32_t v) { p.dc().layout = v; });
}

WellFormed setTextJustification(RecordPlayer& p, const Record& r)
{
    const auto j = readTextJustificationRecord(r);
    if (!j)
        return false;
    // Text without recorded advances spreads the extra evenly over the breaks: an extra of 10 with
    // a count of 4 adds 2.5 to each of the first four spaces of a run.
    p.dc().textJustificationExtra = j->extra;
    p.dc().textJustificationCount = j->breakCount;
    return true;
}

WellFormed setBrushOrg(RecordPlayer& p, const Record& r)
{
    const auto point = readPointRecord(r);
    if (!point)
        return false;
    p.dc().brushOrigin = *point;
    return true;
}

WellFormed moveTo(RecordPlayer& p, const Record& r)
{
    const auto point = readPointRecord(r);
    if (!point)
        return false;
    // Kept in logical units. Text aligned with kUpdateCp starts from this point instead of its
    // record's reference point, and moves it on afterwards.
    p.dc().currentPosition = QPointF(point->x, point->y);
    // In a path the next line starts a new figure here.
    p.dc().path.figureOpen = false;
    return true;
}

// Accepts a record without reading it, so it has no effect on the state and is not reported as
// malformed.
WellFormed ignore(RecordPlayer&, const Record&)
{
    return true;
}

} // namespace emf::state
