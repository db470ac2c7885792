/*
 * Maps the number of a metafile record type to the function that plays it. The pairs are written
 * as a readable list, which the compiler turns into an array indexed by type number, so a lookup
 * costs one comparison and one array read however long the list grows. Both tables are constants:
 * nothing has to be set up before the first lookup, and no lookup changes any state. Types listed
 * with state::ignore do get a handler, which keeps them apart from unlisted types, whose lookup
 * gives null.
 */
#include "RecordHandlers.h"

#include <array>

namespace emf {

namespace {

using T = RecordType;

// One pairing of a record type with its handler. Several types may name the same handler, as
// Polyline and Polyline16 do; the pairing passes nothing on about which type led there, so such a
// handler has to serve each of its types from the player and record it is given.
struct Entry {
    RecordType type;
    RecordHandler handler;
};

// Every record type the player acts on. A type that is not listed is skipped and counted.
constexpr Entry kHandlers[] = {
    {T::SetMapMode, state::setMapMode},
    {T::SetWindowExtEx, state::setWindowExt},
    {T::SetWindowOrgEx, state::setWindowOrg},
    {T::SetViewportExtEx, state::setViewportExt},
    {T::SetViewportOrgEx, state::setViewportOrg},
    {T::ScaleViewportExtEx, state::scaleViewportExt},
    {T::ScaleWindowExtEx, state::scaleWindowExt},
    {T::SetWorldTransform, state::setWorldTransform},
    {T::ModifyWorldTransform, state::modifyWorldTransform},
    {T::SaveDc, state::saveDc},
    {T::RestoreDc, state::restoreDc},
    {T::SetBkMode, state::setBkMode},
    {T::SetBkColor, state::setBkColor},
    {T::SetTextColor, state::setTextColor},
    {T::SetTextAlign, state::setTextAlign},
    {T::SetPolyFillMode, state::setPolyFillMode},
    {T::SetRop2, state::setRop2},
    {T::SetStretchBltMode, state::setStretchBltMode},
    {T::SetArcDirection, state::setArcDirection},
    {T::SetMiterLimit, state::setMiterLimit},
    {T::SetMapperFlags, state::setMapperFlags},
    {T::SetLayout, state::setLayout},
    {T::SetTextJustification, state::setTextJustification},
    {T::SetBrushOrgEx, state::setBrushOrg},
    {T::MoveToEx, state::moveTo},
    {T::Header, state::ignore},
    {T::Eof, state::ignore},
    {T::SetIcmMode, state::ignore},
    {T::SetColorAdjustment, state::ignore},
    {T::RealizePalette, state::ignore},
    {T::ForceUfiMapping, state::ignore},

    {T::CreatePen, objects::createPen},
    {T::ExtCreatePen, objects::extCreatePen},
    {T::CreateBrushIndirect, objects::createBrushIndirect},
    {T::CreateDibPatternBrushPt, objects::createDibPatternBrush},
    {T::CreateMonoBrush, objects::createMonoBrush},
    {T::ExtCreateFontIndirectW, objects::extCreateFont},
    {T::CreatePalette, objects::createPalette},
    {T::SetPaletteEntries, objects::setPaletteEntries},
    {T::ResizePalette, objects::resizePalette},
    {T::SelectPalette, objects::selectPalette},
    {T::SelectObject, objects::selectObject},
    {T::DeleteObject, objects::deleteObject},

    {T::Polyline, shapes::polyline},
    {T::Polyline16, shapes::polyline},
    {T::PolylineTo, shapes::polylineTo},
    {T::PolylineTo16, shapes::polylineTo},
    {T::Polygon, shapes::polygon},
    {T::Polygon16, shapes::polygon},
    {T::PolyBezier, shapes::polyBezier},
    {T::PolyBezier16, shapes::polyBezier},
    {T::PolyBezierTo, shapes::polyBezierTo},
    {T::PolyBezierTo16, shapes::polyBezierTo},
    {T::PolyPolyline, shapes::polyPolyline},
    {T::PolyPolyline16, shapes::polyPolyline},
    {T::PolyPolygon, shapes::polyPolygon},
    {T::PolyPolygon16, shapes::polyPolygon},
    {T::PolyDraw, shapes::polyDraw},
    {T::PolyDraw16, shapes::polyDraw},
    {T::LineTo, shapes::lineTo},
    {T::Rectangle, shapes::rectangle},
    {T::RoundRect, shapes::roundRect},
    {T::Ellipse, shapes::ellipse},
    {T::Arc, shapes::arc},
    {T::ArcTo, shapes::arcTo},
    {T::Chord, shapes::chord},
    {T::Pie, shapes::pie},
    {T::AngleArc, shapes::angleArc},

    {T::BeginPath, paths::beginPath},
    {T::EndPath, paths::endPath},
    {T::CloseFigure, paths::closeFigure},
    {T::FillPath, paths::fillPath},
    {T::StrokePath, paths::strokePath},
    {T::StrokeAndFillPath, paths::strokeAndFillPath},
    {T::FlattenPath, paths::flattenPath},
    {T::WidenPath, paths::widenPath},
    {T::AbortPath, paths::abortPath},
    {T::SelectClipPath, paths::selectClipPath},

    {T::IntersectClipRect, clipping::intersectClipRect},
    {T::ExcludeClipRect, clipping::excludeClipRect},
    {T::OffsetClipRgn, clipping::offsetClipRgn},
    {T::ExtSelectClipRgn, clipping::extSelectClipRgn},
    {T::SetMetaRgn, clipping::setMetaRgn},

    {T::ExtTextOutW, text::extTextOut},
    {T::ExtTextOutA, text::extTextOut},
    {T::PolyTextOutW, text::polyTextOut},
    {T::PolyTextOutA, text::polyTextOut},
    {T::SmallTextOut, text::smallTextOut},

    {T::Comment, comments::comment},

    {T::BitBlt, bitmaps::bitBlt},
    {T::StretchBlt, bitmaps::bitBlt},
    {T::MaskBlt, bitmaps::maskBlt},
    {T::PlgBlt, bitmaps::plgBlt},
    {T::TransparentBlt, bitmaps::transparentBlt},
    {T::AlphaBlend, bitmaps::alphaBlend},
    {T::StretchDiBits, bitmaps::stretchDiBits},
    {T::SetDiBitsToDevice, bitmaps::setDiBitsToDevice},
    {T::GradientFill, bitmaps::gradientFill},

    {T::FillRgn, regions::fillRgn},
    {T::FrameRgn, regions::frameRgn},
    {T::PaintRgn, regions::paintRgn},
    {T::InvertRgn, regions::invertRgn},

    {T::SetPixelV, pixels::setPixelV},
    {T::ExtFloodFill, pixels::extFloodFill},
};

// Evaluated at compile time, so a listed type whose value lies beyond kLastRecordType stops the
// build instead of writing outside the array.
constexpr auto kTable = [] {
    // The one extra slot makes kLastRecordType itself a valid index: a last value of 10 would need
    // 11 slots, 0 to 10. The empty braces set each slot to null, which is what marks a type
    // without a handler.
    std::array<RecordHandler, kLastRecordType + 1> table{};
    // The order of the list does not matter as long as each type appears once. If a type were
    // listed twice, the later entry would silently replace the earlier one.
    for (const Entry& e : kHandlers)
        table[static_cast<std::uint32_t>(e.type)] = e.handler;
    return table;
}();

} // namespace

// Takes the raw number rather than a RecordType, so a value outside the enumeration can be looked
// up too. The result is null both for a gap in the table and for a number past its end; callers
// must test it before calling.
RecordHandler handlerFor(std::uint32_t type)
{
    // The bound is tested before the array is read. As the size is kLastRecordType + 1, the last
    // type still passes and the next number gives null.
    return type < kTable.size() ? kTable[type] : nullptr;
}

} // namespace emf
