/*
 * Turns points, path objects and ellipse angles into QPainterPath figures, leaving the mapping to
 * pixels to the callers. The builders share no state and each returns a new path, which is empty
 * when the input is too short or flat to draw. Splines are converted segment by segment to cubic
 * Béziers, differing only in how they find neighbours at the ends. Arcs and pies first convert
 * true angles to the ones Qt expects.
 */
#include "Figures.h"

#include "Conversions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace emf::plus {

namespace {

// A sweep of more than a full turn draws the whole ellipse once.
constexpr double kFullTurn = 360.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The angle of the circle the ellipse is squeezed from (what Qt's arcs take) for a true angle
// on the ellipse, both clockwise. It grows with the true angle and meets it at every quarter
// turn, so whole turns carry over.
double parametricAngle(const QRectF& rect, double trueAngle)
{
    // Whole turns are set aside and added back at the end; floor makes -90 into -1 turn and 270
    // degrees.
    const double turns = std::floor(trueAngle / 360.0);
    const double a = radians(trueAngle - turns * 360.0);
    // In a rectangle 200 wide and 100 high, a true 45 degrees becomes atan2(1 / 100, 1 / 200),
    // about 63.4. Both sizes are divisors, so callers rule out zero first.
    double t = degrees(std::atan2(std::sin(a) / std::abs(rect.height()), std::cos(a) / std::abs(rect.width())));
    // atan2 answers from -180 to 180; folding into 0 to 360 keeps the result growing across the
    // half turn.
    if (t < 0)
        t += 360.0;
    return t + turns * 360.0;
}

// Adds the arc to a figure; Qt's angles run counter-clockwise.
void addArc(QPainterPath& figure, const QRectF& rect, double startAngle, double sweepAngle)
{
    sweepAngle = std::clamp(sweepAngle, -kFullTurn, kFullTurn);
    const double start = parametricAngle(rect, startAngle);
    // Both ends are converted, not the sweep, because equal true sweeps differ in parametric size
    // from one part of the ellipse to another.
    const double end = parametricAngle(rect, startAngle + sweepAngle);
    // arcTo() first draws a line from the current point to the arc's start. pieFigure() uses that
    // as its first radius; arcFigure() avoids it by moving to the start beforehand.
    figure.arcTo(rect, -start, -(end - start));
}

// The Bézier control points of a cardinal spline segment from p1 to p2, p0 and p3 being the
// points on either side.
void addSplineSegment(QPainterPath& path, const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
                      double tension)
{
    // The tangent at a point is tension times the distance between its neighbours, and a Bézier
    // control point sits a third of the tangent away. With p0 = (0, 0), p1 = (10, 0), p2 = (20,
    // 10) and tension 0.5, the first control point is about (13.3, 1.7).
    const double k = tension / 3.0;
    path.cubicTo(p1 + (p2 - p0) * k, p2 - (p3 - p1) * k, p2);
}

} // namespace

QPainterPath pathFigure(const Path& path)
{
    QPainterPath figure;
    const std::size_t count = std::min(path.points.size(), path.types.size());
    // Whether a subpath is under way. After a close, or at the very start, a point that is not
    // marked as a start must begin a new subpath itself.
    bool open = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t type = path.types[i];
        const QPointF point = toQPointF(path.points[i]);
        // The type byte also carries flags such as the closing one, so they are masked off here.
        switch (type & pathpoint::kTypeMask) {
        case pathpoint::kStart:
            figure.moveTo(point);
            open = true;
            break;
        case pathpoint::kBezier:
            if (!open)
                figure.moveTo(point);
            if (i + 2 < count) {
                figure.cubicTo(point, toQPointF(path.points[i + 1]), toQPointF(path.points[i + 2]));
                // Together with the loop's own step this passes all three points of the curve.
                i += 2;
            } else {
                // With fewer than three points left, a straight line to the last one replaces the
                // curve, and the index jumps there to end the loop.
                figure.lineTo(toQPointF(path.points[count - 1]));
                i = count - 1;
            }
            open = true;
            break;
        default:
            if (!open)
                figure.moveTo(point);
            else
                figure.lineTo(point);
            open = true;
            break;
        }
        // Reads the type again at i, which a Bézier has moved on to its last point; the variable
        // type still describes the first.
        if (path.types[i] & pathpoint::kCloseSubpath) {
            figure.closeSubpath();
            open = false;
        }
    }
    return figure;
}

QPainterPath polygonFigure(std::span<const PointF> points, bool closed)
{
    QPainterPath figure;
    if (points.empty())
        return figure;
    figure.moveTo(toQPointF(points[0]));
    for (std::size_t i = 1; i < points.size(); ++i)
        figure.lineTo(toQPointF(points[i]));
    if (closed)
        figure.closeSubpath();
    return figure;
}

QPainterPath bezierFigure(std::span<const PointF> points)
{
    QPainterPath figure;
    if (points.empty())
        return figure;
    figure.moveTo(toQPointF(points[0]));
    // Needs three whole points per curve: 7 points give two curves, 6 give only one.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        figure.cubicTo(toQPointF(points[i]), toQPointF(points[i + 1]), toQPointF(points[i + 2]));
    return figure;
}

QPainterPath curveFigure(std::span<const PointF> points, float tension, std::size_t offset, std::size_t segments)
{
    QPainterPath figure;
    // The offset must be checked before the subtraction below, which is unsigned and would wrap
    // round to a huge count.
    if (points.size() < 2 || offset >= points.size())
        return figure;
    // With 5 points and offset 2, at most 2 segments remain.
    segments = std::min(segments, points.size() - 1 - offset);
    // Beyond either end of the list the end point stands in for the missing neighbour. The
    // neighbours come from the whole list, so a curve starting at a later offset keeps the shape
    // it has within the full one.
    const auto at = [&](std::ptrdiff_t i) {
        return toQPointF(points[std::size_t(std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(points.size()) - 1))]);
    };
    figure.moveTo(at(std::ptrdiff_t(offset)));
    for (std::size_t s = 0; s < segments; ++s) {
        const auto i = std::ptrdiff_t(offset + s);
        addSplineSegment(figure, at(i - 1), at(i), at(i + 1), at(i + 2), tension);
    }
    return figure;
}

QPainterPath closedCurveFigure(std::span<const PointF> points, float tension)
{
    QPainterPath figure;
    const auto n = std::ptrdiff_t(points.size());
    if (n < 2)
        return figure;
    // Wraps round the list; the second modulo is needed because % keeps the sign: for n = 4, -1
    // becomes 3.
    const auto at = [&](std::ptrdiff_t i) { return toQPointF(points[std::size_t(((i % n) + n) % n)]); };
    figure.moveTo(at(0));
    // One segment per point, the last of them ending on point 0 again, so closing joins the ends
    // without adding a visible line.
    for (std::ptrdiff_t i = 0; i < n; ++i)
        addSplineSegment(figure, at(i - 1), at(i), at(i + 1), at(i + 2), tension);
    figure.closeSubpath();
    return figure;
}

QPainterPath arcFigure(const QRectF& rect, double startAngle, double sweepAngle)
{
    QPainterPath figure;
    // A flat rectangle has no ellipse, and parametricAngle() would divide by zero.
    if (rect.width() == 0 || rect.height() == 0)
        return figure;
    figure.arcMoveTo(rect, -parametricAngle(rect, startAngle));
    addArc(figure, rect, startAngle, sweepAngle);
    return figure;
}

QPainterPath pieFigure(const QRectF& rect, double startAngle, double sweepAngle)
{
    QPainterPath figure;
    if (rect.width() == 0 || rect.height() == 0)
        return figure;
    figure.moveTo(rect.center());
    addArc(figure, rect, startAngle, sweepAngle);
    // Draws the second radius, from the arc's end back to the centre.
    figure.closeSubpath();
    return figure;
}

} // namespace emf::plus
