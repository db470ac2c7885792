/*
 * Maps an EMF+ record type to the function that plays it. The readable list of pairs is spread at
 * compile time into an array indexed by type, so plusHandlerFor needs a range check and one read
 * per record. The player calls the returned handler, and counts a null one as an unsupported
 * record.
 */
#include "PlusHandlers.h"

#include <array>

namespace emf::plus {

namespace {

using T = PlusRecordType;

// One pair of the list. Order in the list doesn't matter, but if a type were listed twice the
// later handler would win.
struct Entry {
    PlusRecordType type;
    PlusRecordHandler handler;
};

// Every record type the player acts on. A type that is not listed (serialisable objects, the
// terminal-server records, multi-format sections) is skipped and counted.
constexpr Entry kHandlers[] = {
    {T::Header, state::ignore},
    {T::Comment, state::ignore},
    {T::GetDc, state::getDc},
    {T::SetTextContrast, state::ignore},
    {T::SetCompositingQuality, state::ignore},
    {T::Save, state::save},
    {T::Restore, state::restore},
    {T::BeginContainer, state::beginContainer},
    {T::BeginContainerNoParams, state::beginContainerNoParams},
    {T::EndContainer, state::endContainer},
    {T::SetWorldTransform, state::setWorldTransform},
    {T::ResetWorldTransform, state::resetWorldTransform},
    {T::MultiplyWorldTransform, state::multiplyWorldTransform},
    {T::TranslateWorldTransform, state::translateWorldTransform},
    {T::ScaleWorldTransform, state::scaleWorldTransform},
    {T::RotateWorldTransform, state::rotateWorldTransform},
    {T::SetPageTransform, state::setPageTransform},
    {T::SetAntiAliasMode, state::setAntiAliasMode},
    {T::SetTextRenderingHint, state::setTextRenderingHint},
    {T::SetInterpolationMode, state::setInterpolationMode},
    {T::SetPixelOffsetMode, state::setPixelOffsetMode},
    {T::SetCompositingMode, state::setCompositingMode},
    {T::SetRenderingOrigin, state::setRenderingOrigin},

    {T::ResetClip, clipping::resetClip},
    {T::SetClipRect, clipping::setClipRect},
    {T::SetClipPath, clipping::setClipPath},
    {T::SetClipRegion, clipping::setClipRegion},
    {T::OffsetClip, clipping::offsetClip},

    {T::Clear, shapes::clear},
    {T::FillRects, shapes::fillRects},
    {T::DrawRects, shapes::drawRects},
    {T::FillPolygon, shapes::fillPolygon},
    {T::DrawLines, shapes::drawLines},
    {T::FillEllipse, shapes::fillEllipse},
    {T::DrawEllipse, shapes::drawEllipse},
    {T::FillPie, shapes::fillPie},
    {T::DrawPie, shapes::drawPie},
    {T::DrawArc, shapes::drawArc},
    {T::FillRegion, shapes::fillRegion},
    {T::FillPath, shapes::fillPath},
    {T::DrawPath, shapes::drawPath},
    {T::FillClosedCurve, shapes::fillClosedCurve},
    {T::DrawClosedCurve, shapes::drawClosedCurve},
    {T::DrawCurve, shapes::drawCurve},
    {T::DrawBeziers, shapes::drawBeziers},

    {T::DrawImage, images::drawImage},
    {T::DrawImagePoints, images::drawImagePoints},

    {T::DrawString, text::drawString},
    {T::DrawDriverString, text::drawDriverString},
};

// Slot 0 stands for kFirstPlusRecordType, and the + 1 makes room for the last type itself. The
// empty braces set every slot to nullptr, which is what an unlisted type keeps. Because this runs
// at compile time, an entry outside the range fails the build instead of writing past the array.
constexpr auto kTable = [] {
    std::array<PlusRecordHandler, kLastPlusRecordType - kFirstPlusRecordType + 1> table{};
    for (const Entry& e : kHandlers)
        table[static_cast<std::uint16_t>(e.type) - kFirstPlusRecordType] = e.handler;
    return table;
}();

} // namespace

PlusRecordHandler plusHandlerFor(std::uint16_t type)
{
    // Must precede the subtraction below: a type under the first would give a negative index, one
    // over the last an index past the end.
    if (type < kFirstPlusRecordType || type > kLastPlusRecordType)
        return nullptr;
    // Still nullptr for a type in range that has no entry, so callers must test the result before
    // calling it.
    return kTable[type - kFirstPlusRecordType];
}

} // namespace emf::plus
