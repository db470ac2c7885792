/*
 * Turns GDI brushes into Qt brushes, with colours resolved through the player. A hatched brush
 * paints only its lines, so a caller first asks whether the gaps need the background colour and
 * fills them separately.
 */
#include "playback/BrushStyle.h"

#include "playback/RecordPlayer.h"

namespace emf {

namespace {

Qt::BrushStyle hatchPattern(std::uint32_t hatch)
{
    // Qt's patterns are 8 x 8 device pixels like GDI's, with the same orientation: the forward
    // diagonal runs down from left to right, the backward one up.
    switch (hatch) {
    case brush::kHorizontal: return Qt::HorPattern;
    case brush::kVertical: return Qt::VerPattern;
    case brush::kFDiagonal: return Qt::FDiagPattern;
    case brush::kBDiagonal: return Qt::BDiagPattern;
    case brush::kCross: return Qt::CrossPattern;
    case brush::kDiagCross: return Qt::DiagCrossPattern;
    // An unknown hatch number fills solid in the brush colour instead of painting nothing.
    default: return Qt::SolidPattern;
    }
}

} // namespace

QBrush hatchBrush(const RecordPlayer& player, std::uint32_t hatch, ColorRef color)
{
    return QBrush(player.color(color), hatchPattern(hatch));
}

QBrush toQBrush(const RecordPlayer& player, const BrushObject& brush)
{
    const LogBrush& log = brush.log;
    switch (log.style) {
    case brush::kNull:
        return QBrush(Qt::NoBrush);
    case brush::kHatched:
        return hatchBrush(player, log.hatch, log.color);
    case brush::kPattern:
    case brush::kDibPattern:
    case brush::kDibPatternPt:
        // The pattern may be absent or a null image; the fill then falls back to the log brush's
        // plain colour.
        if (brush.pattern && !brush.pattern->isNull())
            return QBrush(*brush.pattern);
        return QBrush(player.color(log.color));
    default:
        return QBrush(player.color(log.color));
    }
}

bool hatchNeedsBackground(const RecordPlayer& player, const BrushObject& brush)
{
    // Both conditions must hold: in a transparent background mode the gaps keep the pixels already
    // there, and other brush styles don't ask for this extra pass.
    return brush.log.style == brush::kHatched && player.dc().backgroundMode == mode::kOpaque;
}

} // namespace emf
