// Records that draw lines, polygons, Béziers and the closed shapes.

#include "Drawing.h"
#include "PenStyle.h"
#include "RecordHandlers.h"
#include "metafile/DrawingRecords.h"
#include "metafile/StateRecords.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/geometry/FillPlacement.h"

#include <QtMath>

#include <cmath>
#include <optional>
#include <span>

namespace emf::shapes {

namespace {

QPointF toPoint(const PointL& p)
{
    return QPointF(p.x, p.y);
}

// The record's points as output vertices, after the current position for the "...To" forms.
std::span<const QPointF> outputVertices(RecordPlayer& p, std::span<const PointL> points, bool fromCurrent = false)
{
    std::vector<QPointF>& vertices = p.vertexScratch();
    vertices.clear();
    vertices.reserve(points.size() + 1);
    if (fromCurrent)
        vertices.push_back(outputVertex(p, p.dc().currentPosition));
    const QTransform& t = p.logicalToOutput();
    for (const PointL& point : points) {
        const QPointF mapped = t.map(toPoint(point));
        vertices.emplace_back(std::round(mapped.x()), std::round(mapped.y()));
    }
    return vertices;
}

QPainterPath polylinePath(std::span<const QPointF> vertices)
{
    QPainterPath path;
    if (vertices.empty())
        return path;
    path.reserve(int(vertices.size()));
    path.moveTo(vertices[0]);
    for (std::size_t i = 1; i < vertices.size(); ++i)
        path.lineTo(vertices[i]);
    return path;
}

QPainterPath polygonPath(std::span<const QPointF> vertices)
{
    QPainterPath path = polylinePath(vertices);
    path.closeSubpath();
    return path;
}

// The figures of a PolyPolyline or PolyPolygon record: one per count of vertices, those of
// fewer than two left out.
QPainterPath figuresOf(std::span<const QPointF> vertices, std::span<const std::uint32_t> counts, bool closed)
{
    QPainterPath figures;
    std::size_t first = 0;
    for (std::uint32_t count : counts) {
        if (count >= 2) {
            const std::span<const QPointF> figure = vertices.subspan(first, count);
            figures.addPath(closed ? polygonPath(figure) : polylinePath(figure));
        }
        first += count;
    }
    return figures;
}

// Cubic Béziers through the vertices: a start point, then three points per curve.
QPainterPath bezierPath(std::span<const QPointF> vertices)
{
    QPainterPath path;
    path.moveTo(vertices[0]);
    for (std::size_t i = 1; i + 2 < vertices.size(); i += 3)
        path.cubicTo(vertices[i], vertices[i + 1], vertices[i + 2]);
    return path;
}

// Straight lines from the current position: LineTo and PolylineTo.
void linesFromCurrentPosition(RecordPlayer& p, std::span<const PointL> points)
{
    const auto vertices = outputVertices(p, points, true);
    if (PathState* path = recordingPath(p))
        continueFigure(*path, polylinePath(vertices));
    else
        drawOutputPolyline(p, vertices);
    p.dc().currentPosition = toPoint(points.back());
}

// A figure of a "...To" record in output vertices, starting at the current position: recorded
// or stroked; the current position moves to its end (given in logical units).
void finishFromCurrentPosition(RecordPlayer& p, const QPainterPath& output, const QPointF& end,
                               LineKind line = LineKind::Polygon)
{
    if (PathState* path = recordingPath(p))
        continueFigure(*path, output);
    else
        drawOutputFigure(p, output, Paint::Stroke, line);
    p.dc().currentPosition = end;
}

void recordOrDraw(RecordPlayer& p, const QPainterPath& output, Paint paint)
{
    if (PathState* path = recordingPath(p))
        addFigures(*path, output);
    else
        drawOutputFigure(p, output, paint);
}

// The logical point for an output one, for the current position after an arc.
QPointF toLogical(const RecordPlayer& p, const QPointF& output, const QPointF& fallback)
{
    bool invertible = false;
    const QTransform inverse = p.logicalToOutput().inverted(&invertible);
    return invertible ? inverse.map(output) : fallback;
}

// --- Shapes with a bounding box ---------------------------------------------------------

// A shape's box in logical units, for building the shape there when the world transform turns
// or shears it.
QRectF logicalBox(const RectL& box)
{
    return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)).normalized();
}

enum class Shape { Rectangle, RoundRect, Ellipse, Arc, Chord, Pie };

struct ShapeRecord {
    Shape shape = Shape::Rectangle;
    RectL box;
    SizeL corner;       // RoundRect: the corner ellipse, logical units
    PointL start, end;  // Arc, Chord, Pie: the radial points, logical units
};

// The angle, in Qt's degrees (counterclockwise on a y-down surface), at which the ray from the
// centre of box towards point crosses the ellipse inscribed in it.
double ellipseAngle(const QRectF& box, const QPointF& point)
{
    const QPointF c = box.center();
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return 0.0;
    return qRadiansToDegrees(std::atan2(-(point.y() - c.y()) / ry, (point.x() - c.x()) / rx));
}

// The sweep from start to end, counterclockwise or clockwise; equal angles make a full turn.
double arcSweep(double start, double end, bool counterClockwise)
{
    double sweep = std::fmod(end - start, 360.0);
    if (sweep < 0)
        sweep += 360.0;
    if (std::abs(sweep) < 1e-9)
        sweep = 360.0;
    return counterClockwise ? sweep : sweep - 360.0;
}

// The outline of a shape in the box it is drawn in (the coordinates of box, start and end
// alike), turning counterclockwise or not on that surface.
QPainterPath shapeOutline(const ShapeRecord& r, const QRectF& box, const QPointF& start, const QPointF& end,
                          const QSizeF& corner, bool counterClockwise)
{
    QPainterPath path;
    switch (r.shape) {
    case Shape::Rectangle: path.addRect(box); break;
    case Shape::Ellipse:
        // From its rightmost point, turning the arc direction's way (Qt's own ellipse turns
        // clockwise): where a styled line's pattern starts and how the figure winds.
        path.arcMoveTo(box, 0);
        path.arcTo(box, 0, counterClockwise ? 360 : -360);
        path.closeSubpath();
        break;
    case Shape::RoundRect:
        path.addRoundedRect(box, std::min(corner.width() / 2, box.width() / 2),
                            std::min(corner.height() / 2, box.height() / 2));
        break;
    case Shape::Arc:
    case Shape::Chord:
    case Shape::Pie: {
        const double from = ellipseAngle(box, start);
        const double sweep = arcSweep(from, ellipseAngle(box, end), counterClockwise);
        if (r.shape == Shape::Pie)
            path.moveTo(box.center());
        else
            path.arcMoveTo(box, from);
        path.arcTo(box, from, sweep);
        if (r.shape != Shape::Arc)
            path.closeSubpath();
        break;
    }
    }
    return path;
}

Paint paintFor(Shape shape)
{
    return shape == Shape::Arc ? Paint::Stroke : Paint::FillAndStroke;
}

bool advancedMode(const RecordPlayer& p)
{
    return p.dc().graphicsMode == mode::kGraphicsAdvanced;
}

// Arcs turn the context's way as seen on the device in the compatible graphics mode, and as
// seen in world space in the advanced one, where a mapping that mirrors turns them round.
bool turnsCounterClockwiseOnDevice(const RecordPlayer& p)
{
    bool counterClockwise = p.dc().arcDirection == mode::kCounterClockwise;
    if (advancedMode(p) && p.logicalToOutput().determinant() < 0)
        counterClockwise = !counterClockwise;
    return counterClockwise;
}

// The shape's box on the device, on whole pixels. The box is inclusive: a rectangle's right
// and bottom edges are drawn (a recorder in the compatible graphics mode has already moved
// them in by one logical unit). The curved shapes are traced one pixel inside those edges,
// as GDI's ellipse generator does in either mode. In a path there is no ellipse generator:
// the curves span the whole box, like the path's other figures (filled, they light the
// pixels up to the box's right and bottom edges, as a rectangle's fill does).
QRectF deviceBox(RecordPlayer& p, const QPointF& topLeft, const QPointF& bottomRight, Shape shape)
{
    const QTransform& t = p.logicalToOutput();
    const QPointF a = t.map(topLeft);
    const QPointF b = t.map(bottomRight);
    const double left = std::round(std::min(a.x(), b.x()));
    const double top = std::round(std::min(a.y(), b.y()));
    double right = std::round(std::max(a.x(), b.x()));
    double bottom = std::round(std::max(a.y(), b.y()));
    if (shape != Shape::Rectangle && !recordingPath(p)) {
        right = std::max(left, right - 1);
        bottom = std::max(top, bottom - 1);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF deviceBox(RecordPlayer& p, const RectL& box, Shape shape)
{
    return deviceBox(p, QPointF(box.left, box.top), QPointF(box.right, box.bottom), shape);
}

// A rectangle's outline turns clockwise on the device, as GDI's are drawn (a styled line's
// pattern starts at the top left corner and runs right). In a path, where how figures wind
// decides what a fill covers, rectangles turn the arc direction's way like the other shapes.
QPainterPath inPathDirection(const ShapeRecord& r, const QPainterPath& outline, bool counterClockwise)
{
    const bool rectangular = r.shape == Shape::Rectangle || r.shape == Shape::RoundRect;
    return rectangular && counterClockwise ? outline.toReversed() : outline;
}

void drawShape(RecordPlayer& p, const ShapeRecord& r)
{
    const QTransform& t = p.logicalToOutput();
    const Paint paint = paintFor(r.shape);
    if (t.type() > QTransform::TxScale) {
        // Turned or sheared by the world transform: the shape is built in logical units and
        // turns with it.
        const QRectF box = logicalBox(r.box);
        const bool counterClockwise = p.dc().arcDirection == mode::kCounterClockwise;
        const QPainterPath logical = shapeOutline(r, box, toPoint(r.start), toPoint(r.end),
                                                  QSizeF(std::abs(double(r.corner.cx)), std::abs(double(r.corner.cy))),
                                                  counterClockwise);
        if (PathState* path = recordingPath(p))
            addFigures(*path, outputFigure(p, inPathDirection(r, logical, counterClockwise)));
        else
            drawOutputFigure(p, outputFigure(p, logical), paint, LineKind::Traced);
        return;
    }
    const QRectF box = deviceBox(p, r.box, r.shape);
    const QPointF start = t.map(toPoint(r.start));
    const QPointF end = t.map(toPoint(r.end));
    const QSizeF corner(std::abs(r.corner.cx * t.m11()), std::abs(r.corner.cy * t.m22()));
    const bool counterClockwise = turnsCounterClockwiseOnDevice(p);
    const QPainterPath interior = shapeOutline(r, box, start, end, corner, counterClockwise);
    if (PathState* path = recordingPath(p)) {
        addFigures(*path, inPathDirection(r, interior, counterClockwise));
        return;
    }
    const StrokeStyle stroke = currentStroke(p);
    if (!stroke.insideFrame || stroke.width <= 1.0 || paint == Paint::Stroke) {
        drawOutputFigure(p, interior, paint, LineKind::Traced);
        return;
    }
    // PS_INSIDEFRAME: the line's outer edge runs along the box, its pixels from the box's
    // first to its last.
    const double w = stroke.width;
    const double o = stroke.offset();
    QRectF frame(QPointF(box.left() + w / 2 - o, box.top() + w / 2 - o),
                 QPointF(box.right() + 1 - w / 2 - o, box.bottom() + 1 - w / 2 - o));
    if (frame.width() < 0 || frame.height() < 0)
        frame = QRectF(box.center(), QSizeF(0, 0));
    const QPainterPath outline = shapeOutline(r, frame, start, end, corner, counterClockwise);
    drawOutputFigure(p, outline, outline, paint, LineKind::Traced);
}

std::optional<ShapeRecord> arcShape(const Record& r, Shape shape)
{
    const auto a = readArcRecord(r);
    if (!a)
        return std::nullopt;
    ShapeRecord s;
    s.shape = shape;
    s.box = a->box;
    s.start = a->start;
    s.end = a->end;
    return s;
}

WellFormed drawArcRecord(RecordPlayer& p, const Record& r, Shape shape)
{
    const auto s = arcShape(r, shape);
    if (!s)
        return false;
    drawShape(p, *s);
    return true;
}

} // namespace

WellFormed polyline(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (poly->points.size() < 2)
        return true;
    const auto vertices = outputVertices(p, poly->points);
    if (PathState* path = recordingPath(p))
        addFigures(*path, polylinePath(vertices));
    else
        drawOutputPolyline(p, vertices);
    return true;
}

WellFormed polylineTo(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (!poly->points.empty())
        linesFromCurrentPosition(p, poly->points);
    return true;
}

WellFormed lineTo(RecordPlayer& p, const Record& r)
{
    const auto point = readPointRecord(r);
    if (!point)
        return false;
    linesFromCurrentPosition(p, std::span<const PointL>(&*point, 1));
    return true;
}

WellFormed polygon(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (poly->points.size() < 2)
        return true;
    const auto vertices = outputVertices(p, poly->points);
    if (PathState* path = recordingPath(p))
        addFigures(*path, polygonPath(vertices));
    else
        drawOutputPolygon(p, vertices);
    return true;
}

WellFormed polyBezier(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    if (poly->points.size() < 4)
        return true;
    recordOrDraw(p, bezierPath(outputVertices(p, poly->points)), Paint::Stroke);
    return true;
}

WellFormed polyBezierTo(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyRecord(r);
    if (!poly)
        return false;
    const std::size_t curves = poly->points.size() / 3;
    if (curves == 0)
        return true;
    finishFromCurrentPosition(p, bezierPath(outputVertices(p, poly->points, true)),
                              toPoint(poly->points[curves * 3 - 1]));
    return true;
}

WellFormed polyPolyline(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyPolyRecord(r);
    if (!poly)
        return false;
    recordOrDraw(p, figuresOf(outputVertices(p, poly->points), poly->counts, false), Paint::Stroke);
    return true;
}

WellFormed polyPolygon(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyPolyRecord(r);
    if (!poly)
        return false;
    const QPainterPath figures = figuresOf(outputVertices(p, poly->points), poly->counts, true);
    if (PathState* path = recordingPath(p))
        addFigures(*path, figures);
    else
        drawOutputFigure(p, placedForFill(figures), figures, Paint::FillAndStroke);
    return true;
}

WellFormed polyDraw(RecordPlayer& p, const Record& r)
{
    const auto poly = readPolyDrawRecord(r);
    if (!poly)
        return false;
    if (poly->points.empty())
        return true;
    const auto v = outputVertices(p, poly->points, true);
    QPainterPath figure;
    figure.moveTo(v[0]);
    QPointF figureStart = v[0];
    for (std::size_t i = 0; i < poly->points.size(); ++i) {
        const std::uint8_t type = poly->types[i];
        const std::uint8_t kind = type & ~kPtCloseFigure;
        const QPointF& point = v[i + 1];
        if (kind == kPtMoveTo) {
            figure.moveTo(point);
            figureStart = point;
        } else if (kind == kPtLineTo) {
            figure.lineTo(point);
        } else if (kind == kPtBezierTo && i + 2 < poly->points.size()) {
            figure.cubicTo(point, v[i + 2], v[i + 3]);
            i += 2;
        } else {
            return false; // an unknown point type, or a Bézier short of points
        }
        if (poly->types[i] & kPtCloseFigure) {
            figure.lineTo(figureStart);
            figure.closeSubpath();
        }
    }
    finishFromCurrentPosition(p, figure, toPoint(poly->points.back()));
    return true;
}

WellFormed rectangle(RecordPlayer& p, const Record& r)
{
    const auto box = readRectRecord(r);
    if (!box)
        return false;
    const QTransform& t = p.logicalToOutput();
    const bool insideFrame = (p.dc().pen->style & pen::kStyleMask) == pen::kInsideFrame;
    if (t.type() <= QTransform::TxScale && !recordingPath(p) && !insideFrame) {
        // The common case, straight to the painter.
        const QRectF b = deviceBox(p, *box, Shape::Rectangle);
        const QPointF corners[4] = {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
        drawOutputPolygon(p, corners);
        return true;
    }
    ShapeRecord s;
    s.shape = Shape::Rectangle;
    s.box = *box;
    drawShape(p, s);
    return true;
}

WellFormed roundRect(RecordPlayer& p, const Record& r)
{
    const auto rr = readRoundRectRecord(r);
    if (!rr)
        return false;
    ShapeRecord s;
    s.shape = Shape::RoundRect;
    s.box = rr->box;
    s.corner = rr->corner;
    drawShape(p, s);
    return true;
}

WellFormed ellipse(RecordPlayer& p, const Record& r)
{
    const auto box = readRectRecord(r);
    if (!box)
        return false;
    ShapeRecord s;
    s.shape = Shape::Ellipse;
    s.box = *box;
    drawShape(p, s);
    return true;
}

WellFormed arc(RecordPlayer& p, const Record& r)
{
    return drawArcRecord(p, r, Shape::Arc);
}

WellFormed chord(RecordPlayer& p, const Record& r)
{
    return drawArcRecord(p, r, Shape::Chord);
}

WellFormed pie(RecordPlayer& p, const Record& r)
{
    return drawArcRecord(p, r, Shape::Pie);
}

WellFormed arcTo(RecordPlayer& p, const Record& r)
{
    const auto s = arcShape(r, Shape::Arc);
    if (!s)
        return false;
    // The arc as Arc draws it, joined to the current position by a line.
    const QTransform& t = p.logicalToOutput();
    QPainterPath arcPath;
    if (t.type() > QTransform::TxScale) {
        const QRectF box = logicalBox(s->box);
        arcPath = outputFigure(p, shapeOutline(*s, box, toPoint(s->start), toPoint(s->end), {},
                                               p.dc().arcDirection == mode::kCounterClockwise));
    } else {
        const QRectF box = deviceBox(p, s->box, Shape::Arc);
        arcPath = snapped(shapeOutline(*s, box, t.map(toPoint(s->start)), t.map(toPoint(s->end)), {},
                                       turnsCounterClockwiseOnDevice(p)));
    }
    // An empty box makes no arc: the line then goes to its centre.
    if (arcPath.isEmpty())
        arcPath.moveTo(outputVertex(p, QPointF((double(s->box.left) + s->box.right) / 2, (double(s->box.top) + s->box.bottom) / 2)));
    QPainterPath figure;
    figure.moveTo(outputVertex(p, p.dc().currentPosition));
    figure.lineTo(arcPath.elementAt(0));
    figure.connectPath(arcPath);
    finishFromCurrentPosition(p, figure, toLogical(p, arcPath.currentPosition(), p.dc().currentPosition),
                              LineKind::Traced);
    return true;
}

WellFormed angleArc(RecordPlayer& p, const Record& r)
{
    const auto a = readAngleArcRecord(r);
    if (!a || !std::isfinite(a->startAngle) || !std::isfinite(a->sweepAngle))
        return false;
    // A circle in logical units, counterclockwise for a positive sweep, whatever the arc
    // direction; several turns are drawn as such.
    const double radius = a->radius;
    const QRectF box(a->center.x - radius, a->center.y - radius, 2 * radius, 2 * radius);
    QPainterPath arcPath;
    arcPath.arcMoveTo(box, a->startAngle);
    arcPath.arcTo(box, a->startAngle, std::clamp<double>(a->sweepAngle, -3600.0, 3600.0));
    if (arcPath.isEmpty()) // radius 0: the arc is its centre
        arcPath.moveTo(box.center());
    const QTransform& t = p.logicalToOutput();
    QPainterPath output;
    if (t.type() <= QTransform::TxScale && radius > 0) {
        // The circle's box on whole pixels, traced as Arc traces it (a pixel inside the right
        // and bottom edges when drawn directly). The angles turn with a mirroring mapping.
        const QRectF outputBox = deviceBox(p, box.topLeft(), box.bottomRight(), Shape::Arc);
        const double sx = t.m11() < 0 ? -1.0 : 1.0;
        const double sy = t.m22() < 0 ? -1.0 : 1.0;
        const double start = qDegreesToRadians(double(a->startAngle));
        const double outputStart = qRadiansToDegrees(std::atan2(sy * std::sin(start), sx * std::cos(start)));
        const double outputSweep = std::clamp<double>(a->sweepAngle, -3600.0, 3600.0) * sx * sy;
        QPainterPath outputArc;
        outputArc.arcMoveTo(outputBox, outputStart);
        outputArc.arcTo(outputBox, outputStart, outputSweep);
        if (outputArc.isEmpty()) // a box without width or height: the arc is its centre
            outputArc.moveTo(outputBox.center());
        output.moveTo(outputVertex(p, p.dc().currentPosition));
        output.lineTo(outputArc.elementAt(0));
        output.connectPath(outputArc);
    } else {
        QPainterPath logical;
        logical.moveTo(p.dc().currentPosition);
        logical.lineTo(arcPath.elementAt(0));
        logical.connectPath(arcPath);
        output = outputFigure(p, logical);
    }
    finishFromCurrentPosition(p, output, arcPath.currentPosition(), LineKind::Traced);
    return true;
}

} // namespace emf::shapes
