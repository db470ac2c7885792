#include "playback/BrushStyle.h"

#include "playback/RecordPlayer.h"

namespace emf {

namespace {

Qt::BrushStyle hatchPattern(std::uint32_t hatch)
{
    switch (hatch) {
    case brush::kHorizontal: return Qt::HorPattern;
    case brush::kVertical: return Qt::VerPattern;
    case brush::kFDiagonal: return Qt::FDiagPattern;
    case brush::kBDiagonal: return Qt::BDiagPattern;
    case brush::kCross: return Qt::CrossPattern;
    case brush::kDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

} // namespace

QBrush toQBrush(const RecordPlayer& player, const BrushObject& brush)
{
    const LogBrush& log = brush.log;
    switch (log.style) {
    case brush::kNull:
        return QBrush(Qt::NoBrush);
    case brush::kHatched:
        return QBrush(player.color(log.color), hatchPattern(log.hatch));
    case brush::kPattern:
    case brush::kDibPattern:
    case brush::kDibPatternPt:
        if (brush.pattern && !brush.pattern->isNull())
            return QBrush(*brush.pattern);
        return QBrush(player.color(log.color));
    default:
        return QBrush(player.color(log.color));
    }
}

bool hatchNeedsBackground(const RecordPlayer& player, const BrushObject& brush)
{
    return brush.log.style == brush::kHatched && player.dc().backgroundMode == mode::kOpaque;
}

} // namespace emf
