#include "PenStyle.h"

#include "BrushStyle.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/geometry/OutputGeometry.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

// Wider than any surface: a pen this wide covers everything it touches anyway. QPen refuses
// widths from 2^15 on (it warns and keeps the width it had).
constexpr double kMaxPenWidth = (1 << 15) - 1;
// More dashes than any page shows apart: a few tens of megabytes of outlines.
constexpr double kMaxDashes = 1 << 17;

Qt::PenCapStyle capStyle(std::uint32_t style)
{
    switch (style & pen::kEndCapMask) {
    case pen::kEndCapSquare: return Qt::SquareCap;
    case pen::kEndCapFlat: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle joinStyle(std::uint32_t style)
{
    switch (style & pen::kJoinMask) {
    case pen::kJoinBevel: return Qt::BevelJoin;
    // GDI bevels a join whose miter would pass the limit; Qt's plain miter join clips it.
    case pen::kJoinMiter: return Qt::SvgMiterJoin;
    default: return Qt::RoundJoin;
    }
}

// GDI's dash patterns: for one-pixel pens in pixels, for wide pens in pen widths.
QList<qreal> dashPattern(std::uint32_t style, bool wide)
{
    switch (style) {
    case pen::kDash: return wide ? QList<qreal>{3, 1} : QList<qreal>{18, 6};
    case pen::kDot: return wide ? QList<qreal>{1, 1} : QList<qreal>{3, 3};
    case pen::kDashDot: return wide ? QList<qreal>{3, 1, 1, 1} : QList<qreal>{9, 6, 3, 6};
    case pen::kDashDotDot: return wide ? QList<qreal>{3, 1, 1, 1, 1, 1} : QList<qreal>{9, 3, 3, 3, 3, 3};
    case pen::kAlternate: return {1, 1};
    default: return {};
    }
}

// PS_USERSTYLE: dash and gap lengths in logical units for geometric pens, pixels for cosmetic
// ones; Qt counts them in pen widths. An odd list runs twice, dashes and gaps swapping.
QList<qreal> userPattern(const LogPen& log, double unitLength)
{
    QList<qreal> pattern;
    pattern.reserve(qsizetype(log.styleEntries.size()) * 2);
    double total = 0;
    for (std::uint32_t entry : log.styleEntries) {
        const double length = std::min(double(entry) * unitLength, kMaxPenWidth);
        pattern.append(std::max(length, 0.01));
        total += length;
    }
    if (total <= 0)
        return {};
    if (pattern.size() % 2)
        pattern.append(QList<qreal>(pattern));
    return pattern;
}

double penScale(const RecordPlayer& player)
{
    const QTransform& t = player.logicalToOutput();
    const double scale = std::hypot(t.m11(), t.m12());
    return std::isfinite(scale) ? scale : 0.0;
}

bool isCosmetic(const LogPen& log)
{
    const bool geometricType = (log.style & pen::kTypeMask) == pen::kGeometric;
    return log.extended ? !geometricType : log.width <= 0 && !geometricType;
}

// Width on the device: cosmetic pens are one pixel; geometric ones round to whole pixels.
double deviceWidth(const RecordPlayer& player, const LogPen& log)
{
    if (isCosmetic(log))
        return 1.0;
    const double logical = std::abs(double(log.width));
    return std::clamp(std::round(logical * penScale(player)), 1.0, kMaxPenWidth);
}

} // namespace

StrokeStyle strokeStyle(const RecordPlayer& player, const LogPen& log)
{
    StrokeStyle stroke;
    const std::uint32_t style = log.style & pen::kStyleMask;
    if (style == pen::kNull)
        return stroke;
    const bool geometricType = (log.style & pen::kTypeMask) == pen::kGeometric;
    if (log.extended && geometricType && log.brushStyle == brush::kNull)
        return stroke;

    const bool cosmetic = isCosmetic(log);
    const double width = deviceWidth(player, log);
    stroke.width = width;
    stroke.insideFrame = style == pen::kInsideFrame && !cosmetic;

    // The pen is built at once: every setter of a pen shared with another copies it first, and
    // a page of short lines selects one for every line.
    const QBrush brush = log.extended && geometricType && log.brushStyle == brush::kHatched
        ? hatchBrush(player, log.hatch, log.color)
        : QBrush(player.color(log.color));
    QPen& pen = stroke.pen;
    if (width <= 1.0) {
        // Qt's cosmetic stroker draws one-pixel lines directly, without building outlines.
        pen = QPen(brush, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setCosmetic(true);
    } else {
        pen = QPen(brush, width, Qt::SolidLine, capStyle(log.style), joinStyle(log.style));
        pen.setMiterLimit(std::max(1.0f, player.dc().miterLimit));
    }

    // Styles: CreatePen's only while one pixel wide; ExtCreatePen's at any width.
    if (!log.extended && !geometricType && width > 1.0)
        return stroke;
    QList<qreal> pattern;
    if (style == pen::kUserStyle) {
        // One logical unit in pen widths, or one pixel for a cosmetic pen.
        const double logicalWidth = std::abs(double(log.width));
        const double unit = cosmetic ? 1.0 : (logicalWidth > 0 ? 1.0 / logicalWidth : penScale(player) / width);
        pattern = userPattern(log, unit);
    } else {
        pattern = dashPattern(style, width > 1.0);
    }
    if (!pattern.isEmpty()) {
        pen.setDashPattern(pattern);
        stroke.styled = true;
        // A one-pixel dash covers whole pixels from the line's first one: the cosmetic
        // stroker's square cap starts the line there (a flat one half a pixel in) and leaves
        // the dashes alone.
        if (pen.isCosmetic())
            pen.setCapStyle(Qt::SquareCap);
    }
    return stroke;
}

StrokeStyle currentStroke(const RecordPlayer& player)
{
    return strokeStyle(player, *player.dc().pen);
}

double penReach(const RecordPlayer& player)
{
    const LogPen& log = *player.dc().pen;
    const bool miters = (log.style & pen::kJoinMask) == pen::kJoinMiter;
    return deviceWidth(player, log) * (miters ? std::max(1.0f, player.dc().miterLimit) : 1.0) + 2.0;
}

bool penIsNull(const RecordPlayer& player)
{
    return (player.dc().pen->style & pen::kStyleMask) == pen::kNull;
}

void limitDashes(StrokeStyle& stroke, const QPainterPath& figure)
{
    if (!stroke.styled || stroke.pen.isCosmetic() || !(dashesAlong(stroke.pen, figure) > kMaxDashes))
        return;
    stroke.pen.setStyle(Qt::SolidLine);
    stroke.styled = false;
}

} // namespace emf
