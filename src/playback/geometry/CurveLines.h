#pragma once

#include <QPainterPath>
#include <QPointF>

#include <cmath>

namespace emf {

// Curves laid as the lines Qt's raster engine lays them before it fills: each curve halved
// until its control points lie within a quarter of a pixel of the line between its ends
// (measured as that engine measures it), nine halvings at most. Filled by the player's
// rasterizer, the lines give the pixels Qt's fill of the curved figure gives, up to the two
// rasterizers' rounding; lines of the rasterizer's own (CoverageRaster::cubicTo) lie closer
// to the curve, and so a dozen levels of 255 and more away from Qt's at a wide pen's round
// end.

// Calls lineTo(end) for each line standing for the curve from -> to, the last ending at to.
template <typename LineTo>
void forEachCurveLine(const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to, LineTo&& lineTo);

// Walks a figure's points as lines: moveTo(p) where a figure starts, lineTo(p) for each line,
// the lines standing for each curve included.
template <typename MoveTo, typename LineTo>
void forEachLine(const QPainterPath& figure, MoveTo&& moveTo, LineTo&& lineTo);

namespace curvelines {

struct Cubic {
    QPointF from, c1, c2, to;
};

// Whether the control points lie close enough to the chord: their distances from it (as
// cross products with the chord, so scaled by its length) against a quarter pixel times the
// chord's length taken along the axes. A chord shorter than a pixel is taken as a pixel, the
// points' distances then measured from the start along the axes.
inline bool flatEnough(const Cubic& c)
{
    constexpr double kTolerance = 0.25;
    const QPointF chord = c.to - c.from;
    const double length = std::abs(chord.x()) + std::abs(chord.y());
    if (length > 1) {
        auto offChord = [&](const QPointF& p) {
            const QPointF d = c.from - p;
            return std::abs(chord.x() * d.y() - chord.y() * d.x());
        };
        return offChord(c.c1) + offChord(c.c2) < kTolerance * length;
    }
    auto fromStart = [&](const QPointF& p) { return std::abs(c.from.x() - p.x()) + std::abs(c.from.y() - p.y()); };
    return fromStart(c.c1) + fromStart(c.c2) < kTolerance;
}

template <typename LineTo>
void addLines(const Cubic& c, int halvings, LineTo& lineTo)
{
    if (halvings == 0 || flatEnough(c)) {
        lineTo(c.to);
        return;
    }
    // Halved at the middle (de Casteljau).
    const QPointF a = (c.from + c.c1) / 2, b = (c.c1 + c.c2) / 2, d = (c.c2 + c.to) / 2;
    const QPointF ab = (a + b) / 2, bd = (b + d) / 2, middle = (ab + bd) / 2;
    addLines(Cubic{c.from, a, ab, middle}, halvings - 1, lineTo);
    addLines(Cubic{middle, bd, d, c.to}, halvings - 1, lineTo);
}

} // namespace curvelines

template <typename LineTo>
void forEachCurveLine(const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to, LineTo&& lineTo)
{
    constexpr int kMostHalvings = 9;
    curvelines::addLines(curvelines::Cubic{from, c1, c2, to}, kMostHalvings, lineTo);
}

template <typename MoveTo, typename LineTo>
void forEachLine(const QPainterPath& figure, MoveTo&& moveTo, LineTo&& lineTo)
{
    const int count = figure.elementCount();
    QPointF last;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        if (e.isCurveTo() && i + 2 < count) {
            const QPointF to = figure.elementAt(i + 2);
            forEachCurveLine(last, e, figure.elementAt(i + 1), to, lineTo);
            last = to;
            i += 2;
            continue;
        }
        if (e.isMoveTo())
            moveTo(e);
        else if (e.isLineTo())
            lineTo(e);
        last = e;
    }
}

} // namespace emf
