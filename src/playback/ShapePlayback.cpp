// Records that draw lines, polygons, Béziers and the closed shapes.

#include "metafile/DrawingRecords.h"
#include "metafile/StateRecords.h"
#include "playback/Drawing.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

#include <QtMath>

#include <cmath>

namespace emf::shapes {

namespace {

QPointF toPoint(const PointL& p)
{
    return QPointF(p.x, p.y);
}

// Continues the path being recorded from the current position, or starts a figure there.
void continueFigure(RecordPlayer& p, QPainterPath& figure)
{
    // extendPath compares this first point with the end of the recorded path to decide whether the
    // two join.
    figure.moveTo(p.dc().currentPosition);
}

// Adds the lines of a "...To" record or LineTo to the path being recorded, joined to its
// current figure. Returns false when no path is being recorded.
bool extendPath(RecordPlayer& p, const QPainterPath& logicalTail)
{
    PathState& path = p.dc().path;
    if (!path.recording)
        return false;
    // Recorded in device space, so a later change of mapping does not move the points added here.
    const QPainterPath device = p.logicalToDevice().map(logicalTail);
    // An empty path reports (0, 0) as its position, hence the separate count test. When the
    // positions differ, the move opens a new figure; without it connectPath would draw a line
    // across the gap. When they agree, connectPath drops the repeated point.
    if (path.device.elementCount() == 0 || path.device.currentPosition() != device.elementAt(0))
        path.device.moveTo(device.elementAt(0));
    path.device.connectPath(device);
    return true;
}

// Draws or records the open figure of a "...To" record, which starts at the current position.
void drawFromCurrentPosition(RecordPlayer& p, const QPainterPath& figure)
{
    if (!extendPath(p, figure))
        drawFigure(p, figure, Paint::Stroke);
    // Kept in logical units, and set whether the figure was drawn or recorded, so the next record
    // starts where this one ended.
    p.dc().currentPosition = figure.currentPosition();
}

// Builds one open figure from count points starting at index first; the caller must keep first +
// count within points. A single point gives a lone move with no line, so callers ask for at least
// two.
QPainterPath polylineFigure(const std::vector<PointL>& points, std::size_t first, std::size_t count)
{
    QPainterPath figure;
    if (count == 0)
        return figure;
    figure.moveTo(toPoint(points[first]));
    for (std::size_t i = 1; i < count; ++i)
        figure.lineTo(toPoint(points[first + i]));
    return figure;
}

// The figure must already have its start point. Each curve takes two control points and an end,
// and leftovers are ignored: from index 1, six points give one curve (1 to 3) and leave 4 and 5
// unused.
void addBeziers(QPainterPath& figure, const std::vector<PointL>& points, std::size_t first)
{
    for (std::size_t i = first; i + 2 < points.size(); i += 3)
        figure.cubicTo(toPoint(points[i]), toPoint(points[i + 1]), toPoint(points[i + 2]));
}

// The rectangle of a shape record, normalised. In the default graphics mode GDI leaves out
// the right and bottom edges: a device pixel less on each.
QRectF shapeBox(const RecordPlayer& p, const RectL& box)
{
    QRectF rect = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)).normalized();
    const QTransform& t = p.logicalToDevice();
    // The trim runs along the axes, so it applies only while the mapping neither rotates nor
    // shears. At a scale of 0.5 a device pixel is 2 logical units, and a box from 0 to 100 ends at
    // 98.
    if (p.dc().graphicsMode == mode::kGraphicsCompatible && t.type() <= QTransform::TxScale) {
        const double unitX = t.m11() != 0 ? 1.0 / std::abs(t.m11()) : 0.0;
        const double unitY = t.m22() != 0 ? 1.0 / std::abs(t.m22()) : 0.0;
        // A box thinner than a pixel stops at zero width instead of having its right edge pass its
        // left.
        rect.setRight(std::max(rect.left(), rect.right() - unitX));
        rect.setBottom(std::max(rect.top(), rect.bottom() - unitY));
    }
    return rect;
}

// The angle, in Qt's degrees, at which the ray from the centre of box towards point crosses
// the ellipse inscribed in it.
double ellipseAngle(const QRectF& box, const QPointF& point)
{
    const QPointF c = box.center();
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return 0.0;
    // Dividing by the radii gives the angle on the circle the ellipse is stretched from, which is
    // how Qt's arcTo measures. In a 200 by 100 box at the origin, the corner (200, 0) gives
    // atan2(1, 1), so 45 degrees and not the 26.6 of the plain slope. y is negated because it
    // grows downwards.
    return qRadiansToDegrees(std::atan2(-(point.y() - c.y()) / ry, (point.x() - c.x()) / rx));
}

// The sweep from start to end in the context's arc direction, as Qt counts it: positive is
// counterclockwise on a y-down surface. Equal angles make a full turn.
double arcSweep(const RecordPlayer& p, double start, double end)
{
    // fmod keeps the sign of the difference, so the result lies between -360 and 360 and one added
    // turn is enough to make it non-negative.
    double sweep = std::fmod(end - start, 360.0);
    if (sweep < 0)
        sweep += 360.0;
    if (std::abs(sweep) < 1e-9)
        sweep = 360.0;
    bool counterClockwise = p.dc().arcDirection == mode::kCounterClockwise;
    // The direction is seen on the device: a mapping that flips one axis turns it round.
    if (p.logicalToDevice().determinant() < 0)
        counterClockwise = !counterClockwise;
    // From 90 to 0 degrees the sweep is 270 counterclockwise, or 270 - 360 = -90 clockwise.
    return counterClockwise ? sweep : sweep - 360.0;
}

enum class ArcKind { Open, Chord, Pie };

QPainterPath arcFigure(const RecordPlayer& p, const ArcRecord& a, ArcKind kind)
{
    const QRectF box = shapeBox(p, a.box);
    const double start = ellipseAngle(box, toPoint(a.start));
    const double sweep = arcSweep(p, start, ellipseAngle(box, toPoint(a.end)));
    QPainterPath figure;
    if (kind == ArcKind::Pie) {
        // arcTo draws a line from the current point to the arc's start, which makes one straight
        // side of the pie; closing the figure makes the other.
        figure.moveTo(box.center());
        figure.arcTo(box, start, sweep);
        figure.closeSubpath();
    } else {
        // Without this move arcTo would join the arc to (0, 0) by a line.
        figure.arcMoveTo(box, start);
        figure.arcTo(box, start, sweep);
        if (kind == ArcKind::Chord)
            figure.closeSubpath();
    }
    return figure;
}

} // namespace

bool polyline(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (poly->points.size() >= 2)
        drawFigure(p, polylineFigure(poly->points, 0, poly->points.size()), Paint::Stroke);
    return true;
}

bool polylineTo(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (poly->points.empty())
        return true;
    QPainterPath figure;
    continueFigure(p, figure);
    for (const PointL& point : poly->points)
        figure.lineTo(toPoint(point));
    drawFromCurrentPosition(p, figure);
    return true;
}

bool polygon(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (poly->points.size() >= 2) {
        QPainterPath figure = polylineFigure(poly->points, 0, poly->points.size());
        figure.closeSubpath();
        drawFigure(p, figure, Paint::FillAndStroke);
    }
    return true;
}

bool polyBezier(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (poly->points.size() >= 4) {
        QPainterPath figure;
        figure.moveTo(toPoint(poly->points[0]));
        addBeziers(figure, poly->points, 1);
        drawFigure(p, figure, Paint::Stroke);
    }
    return true;
}

bool polyBezierTo(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    // Three points are enough for a curve here, the current position being its start; with fewer,
    // that position stays as it was.
    if (poly->points.size() < 3)
        return true;
    QPainterPath figure;
    continueFigure(p, figure);
    addBeziers(figure, poly->points, 0);
    drawFromCurrentPosition(p, figure);
    return true;
}

bool polyPolyline(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyPolyRecord(r);
    if (!poly)
        return false;
    QPainterPath figures;
    std::size_t first = 0;
    for (std::uint32_t count : poly->counts) {
        if (count >= 2)
            figures.addPath(polylineFigure(poly->points, first, count));
        // Skipped figures are stepped over too: with counts 3, 1 and 2 the figures start at points
        // 0, 3 and 4, and the middle one is left out.
        first += count;
    }
    drawFigure(p, figures, Paint::Stroke);
    return true;
}

bool polyPolygon(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyPolyRecord(r);
    if (!poly)
        return false;
    QPainterPath figures;
    std::size_t first = 0;
    for (std::uint32_t count : poly->counts) {
        if (count >= 2) {
            QPainterPath figure = polylineFigure(poly->points, first, count);
            figure.closeSubpath();
            // The polygons stay separate subpaths of one path, so the fill rule applies across
            // them and an inner one can cut a hole.
            figures.addPath(figure);
        }
        first += count;
    }
    drawFigure(p, figures, Paint::FillAndStroke);
    return true;
}

// The whole figure is built before anything is drawn, so a bad point type returns false with
// nothing painted and the current position unchanged.
bool polyDraw(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyDrawRecord(r);
    if (!poly)
        return false;
    QPainterPath figure;
    continueFigure(p, figure);
    QPointF figureStart = p.dc().currentPosition;
    const auto& pts = poly->points;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const std::uint8_t type = poly->types[i];
        const std::uint8_t kind = type & ~kPtCloseFigure;
        if (kind == kPtMoveTo) {
            figure.moveTo(toPoint(pts[i]));
            figureStart = toPoint(pts[i]);
        } else if (kind == kPtLineTo) {
            figure.lineTo(toPoint(pts[i]));
        } else if (kind == kPtBezierTo && i + 2 < pts.size()) {
            figure.cubicTo(toPoint(pts[i]), toPoint(pts[i + 1]), toPoint(pts[i + 2]));
            i += 2;
        } else {
            return false; // an unknown point type, or a Bézier short of points
        }
        // After a curve, i stands on its end point, so the close flag is read from there and not
        // from the first control point.
        if (poly->types[i] & kPtCloseFigure) {
            figure.lineTo(figureStart);
            figure.closeSubpath();
        }
    }
    drawFromCurrentPosition(p, figure);
    return true;
}

bool lineTo(RecordPlayer& p, const Record& r)
{
    const auto point = readPointRecord(r);
    if (!point)
        return false;
    QPainterPath figure;
    continueFigure(p, figure);
    figure.lineTo(toPoint(*point));
    drawFromCurrentPosition(p, figure);
    return true;
}

bool rectangle(RecordPlayer& p, const Record& r)
{
    const auto box = readRectRecord(r);
    if (!box)
        return false;
    QPainterPath figure;
    figure.addRect(shapeBox(p, *box));
    drawFigure(p, figure, Paint::FillAndStroke);
    return true;
}

bool roundRect(RecordPlayer& p, const Record& r)
{
    const auto rr = readRoundRectRecord(r);
    if (!rr)
        return false;
    const QRectF box = shapeBox(p, rr->box);
    // The corner is given as the full width and height of its ellipse, so half of each is the
    // radius. A corner height of 20 on a box 12 tall gives min(10, 6) = 6, and the curves meet
    // halfway up the side.
    const double rx = std::min(std::abs(rr->corner.cx) / 2.0, box.width() / 2.0);
    const double ry = std::min(std::abs(rr->corner.cy) / 2.0, box.height() / 2.0);
    QPainterPath figure;
    figure.addRoundedRect(box, rx, ry);
    drawFigure(p, figure, Paint::FillAndStroke);
    return true;
}

bool ellipse(RecordPlayer& p, const Record& r)
{
    const auto box = readRectRecord(r);
    if (!box)
        return false;
    QPainterPath figure;
    figure.addEllipse(shapeBox(p, *box));
    drawFigure(p, figure, Paint::FillAndStroke);
    return true;
}

bool arc(RecordPlayer& p, const Record& r)
{
    const auto a = readArcRecord(r);
    if (!a)
        return false;
    drawFigure(p, arcFigure(p, *a, ArcKind::Open), Paint::Stroke);
    return true;
}

bool arcTo(RecordPlayer& p, const Record& r)
{
    const auto a = readArcRecord(r);
    if (!a)
        return false;
    // The arc is built on its own first to learn where it starts; a line then runs there from the
    // current position, and connectPath adds the arc without repeating that point.
    const QPainterPath arcPath = arcFigure(p, *a, ArcKind::Open);
    QPainterPath figure;
    continueFigure(p, figure);
    figure.lineTo(arcPath.elementAt(0));
    figure.connectPath(arcPath);
    drawFromCurrentPosition(p, figure);
    return true;
}

bool chord(RecordPlayer& p, const Record& r)
{
    const auto a = readArcRecord(r);
    if (!a)
        return false;
    drawFigure(p, arcFigure(p, *a, ArcKind::Chord), Paint::FillAndStroke);
    return true;
}

bool pie(RecordPlayer& p, const Record& r)
{
    const auto a = readArcRecord(r);
    if (!a)
        return false;
    drawFigure(p, arcFigure(p, *a, ArcKind::Pie), Paint::FillAndStroke);
    return true;
}

// The sweep's sign gives the direction, so the context's arc direction is not consulted, and the
// box is not trimmed as shapeBox would do.
bool angleArc(RecordPlayer& p, const Record& r)
{
    const auto a = readAngleArcRecord(r);
    if (!a || !std::isfinite(a->startAngle) || !std::isfinite(a->sweepAngle))
        return false;
    const double radius = a->radius;
    const QRectF box(a->center.x - radius, a->center.y - radius, 2 * radius, 2 * radius);
    QPainterPath figure;
    continueFigure(p, figure);
    QPainterPath arcPath;
    arcPath.arcMoveTo(box, a->startAngle);
    // Limits the sweep to ten turns either way. A NaN would pass through clamp unchanged, so it
    // has to be refused beforehand.
    arcPath.arcTo(box, a->startAngle, std::clamp<double>(a->sweepAngle, -3600.0, 3600.0));
    figure.lineTo(arcPath.elementAt(0));
    figure.connectPath(arcPath);
    drawFromCurrentPosition(p, figure);
    return true;
}

} // namespace emf::shapes
