#include "CurveLines.h"

#include <QPointF>

#include <cmath>

namespace emf {

namespace {

struct Cubic {
    QPointF from, c1, c2, to;
};

// Halves a curve at its middle (de Casteljau).
void halve(const Cubic& c, Cubic& first, Cubic& second)
{
    const QPointF a = (c.from + c.c1) / 2, b = (c.c1 + c.c2) / 2, d = (c.c2 + c.to) / 2;
    const QPointF ab = (a + b) / 2, bd = (b + d) / 2, middle = (ab + bd) / 2;
    first = {c.from, a, ab, middle};
    second = {middle, bd, d, c.to};
}

// Whether the control points lie close enough to the chord: their distances from it (as
// cross products with the chord, so scaled by its length) against a quarter pixel times the
// chord's length taken along the axes. A chord shorter than a pixel is taken as a pixel, the
// points' distances then measured from the start along the axes.
bool flatEnough(const Cubic& c)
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

void addLines(const Cubic& c, int halvings, QPainterPath& out)
{
    if (halvings == 0 || flatEnough(c)) {
        out.lineTo(c.to);
        return;
    }
    Cubic first, second;
    halve(c, first, second);
    addLines(first, halvings - 1, out);
    addLines(second, halvings - 1, out);
}

bool hasCurves(const QPainterPath& figure)
{
    for (int i = 0; i < figure.elementCount(); ++i)
        if (figure.elementAt(i).isCurveTo())
            return true;
    return false;
}

} // namespace

QPainterPath withCurvesAsLines(const QPainterPath& figure)
{
    if (!hasCurves(figure))
        return figure;
    constexpr int kMostHalvings = 9;
    QPainterPath lines;
    lines.setFillRule(figure.fillRule());
    const int count = figure.elementCount();
    lines.reserve(count * 4);
    QPointF last;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: lines.moveTo(e); break;
        case QPainterPath::LineToElement: lines.lineTo(e); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                const Cubic curve{last, e, figure.elementAt(i + 1), figure.elementAt(i + 2)};
                addLines(curve, kMostHalvings, lines);
                i += 2;
                last = curve.to;
                continue;
            }
            break;
        default: break;
        }
        last = e;
    }
    return lines;
}

} // namespace emf
