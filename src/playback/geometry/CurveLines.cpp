/*
 * Rebuilds a path with each cubic replaced by the lines forEachCurveLine lays for it, keeping the
 * fill rule; a path without curves is returned as it came.
 */
#include "CurveLines.h"

namespace emf {

namespace {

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
    QPainterPath lines;
    lines.setFillRule(figure.fillRule());
    const int count = figure.elementCount();
    lines.reserve(count * 4);
    QPointF last;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        if (e.isCurveTo() && i + 2 < count) {
            const QPointF to = figure.elementAt(i + 2);
            // A curve's first element is its first control point, so its start has to come from
            // last, the end of the element before.
            forEachCurveLine(last, e, figure.elementAt(i + 1), to, [&](const QPointF& p) { lines.lineTo(p); });
            last = to;
            i += 2;
            continue;
        }
        if (e.isMoveTo())
            lines.moveTo(e);
        else if (e.isLineTo())
            lines.lineTo(e);
        last = e;
    }
    return lines;
}

} // namespace emf
