#include "playback/PenStyle.h"

#include "playback/RecordPlayer.h"

#include <QList>

#include <algorithm>

namespace emf {

namespace {

bool isGeometric(const LogPen& pen)
{
    if (pen.extended)
        return (pen.style & pen::kTypeMask) == pen::kGeometric;
    // CreatePen: a pen wider than one unit is geometric, with round ends and joins.
    return pen.width > 1;
}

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
    case pen::kJoinMiter: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

// GDI's dash patterns: for cosmetic pens in pixels, for geometric pens in pen widths.
QList<qreal> dashPattern(std::uint32_t style, bool geometric)
{
    switch (style & pen::kStyleMask) {
    case pen::kDash: return geometric ? QList<qreal>{3, 1} : QList<qreal>{18, 6};
    case pen::kDot: return geometric ? QList<qreal>{1, 1} : QList<qreal>{3, 3};
    case pen::kDashDot: return geometric ? QList<qreal>{3, 1, 1, 1} : QList<qreal>{9, 6, 3, 6};
    case pen::kDashDotDot: return geometric ? QList<qreal>{3, 1, 1, 1, 1, 1} : QList<qreal>{9, 3, 3, 3, 3, 3};
    case pen::kAlternate: return {1, 1};
    default: return {};
    }
}

} // namespace

bool penIsNull(const RecordPlayer& player)
{
    return (player.dc().pen->style & pen::kStyleMask) == pen::kNull;
}

QPen currentPen(const RecordPlayer& player)
{
    const LogPen& log = *player.dc().pen;
    if ((log.style & pen::kStyleMask) == pen::kNull)
        return QPen(Qt::NoPen);
    const bool geometric = isGeometric(log);
    QPen pen(player.color(log.color));
    const double scale = player.logicalToOutputScale();
    double width = geometric ? std::abs(double(log.width)) : 0.0;
    // GDI never draws a line thinner than a pixel of the device it plays on.
    const bool cosmetic = !geometric || width * scale < 1.0;
    if (cosmetic) {
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
    } else {
        pen.setWidthF(width);
    }
    if (geometric || log.extended) {
        pen.setCapStyle(geometric ? capStyle(log.style) : Qt::FlatCap);
        pen.setJoinStyle(geometric ? joinStyle(log.style) : Qt::MiterJoin);
    } else {
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    pen.setMiterLimit(player.dc().miterLimit);

    const std::uint32_t style = log.style & pen::kStyleMask;
    // CreatePen draws its dashed styles only at one pixel; wider pens come out solid.
    const bool styled = log.extended || !geometric;
    if (styled && style == pen::kUserStyle && !log.styleEntries.empty()) {
        QList<qreal> pattern;
        const double unit = cosmetic ? 1.0 : std::max(width, 1e-6);
        for (std::uint32_t entry : log.styleEntries)
            pattern.append(std::max(double(entry) / unit, 0.01));
        if (pattern.size() % 2)
            pattern.append(pattern); // an odd list repeats with dashes and gaps swapped
        pen.setDashPattern(pattern);
    } else if (styled) {
        const QList<qreal> pattern = dashPattern(style, geometric && !cosmetic);
        if (!pattern.isEmpty())
            pen.setDashPattern(pattern);
    }
    return pen;
}

} // namespace emf
