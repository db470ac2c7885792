#include "BrushStyle.h"

#include "playback/gdi/RecordPlayer.h"
#include "playback/raster/DibDecoder.h"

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
    default: return Qt::SolidPattern;
    }
}

// A monochrome pattern brush takes the colours of the moment it fills: its 0 bits the text
// colour, its 1 bits the background colour.
std::optional<QImage> monochromePattern(const RecordPlayer& player, const LogBrush& log)
{
    if (!log.monochrome || !log.pattern)
        return std::nullopt;
    DibColors colors;
    colors.monochrome = std::array<QRgb, 2>{player.color(player.dc().textColor).rgb(),
                                            player.color(player.dc().backgroundColor).rgb()};
    auto decoded = decodeDib(*log.pattern, colors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->image);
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
        if (auto mono = monochromePattern(player, log))
            return QBrush(*mono);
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
