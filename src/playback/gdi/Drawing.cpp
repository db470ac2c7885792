#include "Drawing.h"

#include "BrushStyle.h"
#include "PenStyle.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/geometry/FillPlacement.h"
#include "playback/geometry/OutputGeometry.h"
#include "playback/geometry/RasterizerFeed.h"
#include "playback/raster/RasterOps.h"

#include <cmath>
#include <optional>
#include <vector>

namespace emf {

namespace {

// A recorded path holds at most this many elements; later figures are left out. Far beyond
// any real drawing, and it keeps a file that loops over path records from growing without end.
constexpr int kMaxPathElements = 1 << 20;

Qt::FillRule fillRule(const RecordPlayer& player)
{
    return player.dc().polyFillMode == mode::kWinding ? Qt::WindingFill : Qt::OddEvenFill;
}

QPointF roundedPoint(const QPointF& p)
{
    return QPointF(std::round(p.x()), std::round(p.y()));
}

// Each drawing goes through a Rop2Painter for the ROP2 mode: one of its own, or one that a
// filled and stroked figure shares, so that the figure changes every pixel once (its border
// taking the pen). bounds: where the drawing can land, in output pixels.
Rop2Painter& ropFor(RecordPlayer& player, std::optional<Rop2Painter>& own, Rop2Painter* shared,
                    const QRectF& bounds)
{
    player.beginDrawing(QTransform());
    return shared ? *shared : own.emplace(player.painter(), player.dc().rop2, bounds);
}

// How far a stroke reaches beyond its geometry: half its width, or a miter's length.
QRectF strokeReach(const QRectF& bounds, const StrokeStyle& stroke)
{
    const double miter = stroke.pen.joinStyle() == Qt::SvgMiterJoin ? std::max(1.0, stroke.pen.miterLimit()) : 1.0;
    const double reach = stroke.width * miter + 2.0;
    return bounds.adjusted(-reach, -reach, reach, reach);
}

// Where a fill of a figure within bounds can change pixels: a placed fill moves vertices a few
// pixels at most (kMaxVertexShift), antialiasing touches the pixel beyond.
QRectF fillReach(const QRectF& bounds)
{
    return bounds.adjusted(-5, -5, 5, 5);
}

// Whether nothing drawn for a figure within bounds can change a pixel the painter may change.
// reach() gives where its drawing can land; it is asked only when the bounds themselves miss,
// so that figures in sight cost one comparison.
template <typename Reach>
bool outOfSight(const RecordPlayer& player, const QRectF& bounds, Reach reach)
{
    return !player.canShow(bounds) && !player.canShow(reach());
}

// Where a figure's line runs for the stroke (see StrokeStyle::offset, placedForEvenWidthStroke).
QPainterPath centreline(const StrokeStyle& stroke, const QPainterPath& outline, LineKind line = LineKind::Polygon)
{
    if (stroke.evenWidth() && line == LineKind::Polygon)
        return placedForEvenWidthStroke(outline);
    return outline.translated(stroke.offset(), stroke.offset());
}

// Runs draw() with the painter set up to fill with the selected brush: in output pixels, the
// hatch background first when the background mode is opaque.
template <typename Draw>
void withBrush(RecordPlayer& player, const QRectF& bounds, Rop2Painter* shared, Draw draw)
{
    const BrushObject& brushObject = *player.dc().brush;
    QBrush brush = toQBrush(player, brushObject);
    if (brush.style() == Qt::NoBrush)
        return;
    std::optional<Rop2Painter> own;
    Rop2Painter& rop = ropFor(player, own, shared, bounds);
    if (rop.drawsNothing())
        return;
    QPainter& painter = rop.painter();
    painter.setPen(Qt::NoPen);
    if (hatchNeedsBackground(player, brushObject)) {
        painter.setBrush(rop.color(player.color(player.dc().backgroundColor)));
        draw(painter);
    }
    if (brush.style() == Qt::SolidPattern || brush.style() < Qt::LinearGradientPattern)
        brush.setColor(rop.color(brush.color()));
    if (brush.style() != Qt::SolidPattern)
        painter.setBrushOrigin(player.deviceToOutput().map(
            QPointF(player.dc().brushOrigin.x, player.dc().brushOrigin.y)));
    painter.setBrush(brush);
    draw(painter);
}

// Runs draw() with the painter set up to stroke with the given pen; the gaps of a styled line
// are filled with the background colour first when the background mode is opaque.
template <typename Draw>
void withPen(RecordPlayer& player, const StrokeStyle& stroke, const QRectF& bounds, Rop2Painter* shared, Draw draw)
{
    if (!stroke.draws())
        return;
    std::optional<Rop2Painter> own;
    Rop2Painter& rop = ropFor(player, own, shared, strokeReach(bounds, stroke));
    if (rop.drawsNothing())
        return;
    QPainter& painter = rop.painter();
    painter.setBrush(Qt::NoBrush);
    QPen pen = stroke.pen;
    if (pen.brush().style() == Qt::SolidPattern)
        pen.setColor(rop.color(pen.color()));
    if (stroke.styled && player.dc().backgroundMode == mode::kOpaque) {
        QPen gaps = pen;
        gaps.setStyle(Qt::SolidLine);
        gaps.setBrush(rop.color(player.color(player.dc().backgroundColor)));
        painter.setPen(gaps);
        draw(painter);
    }
    painter.setPen(pen);
    draw(painter);
}

void fillShape(RecordPlayer& player, const QPainterPath& output, Rop2Painter* shared = nullptr)
{
    const QRectF bounds = output.controlPointRect();
    if (outOfSight(player, bounds, [&] { return fillReach(bounds); }))
        return;
    if (withinRasterLimits(bounds, player.surface())) {
        withBrush(player, bounds, shared, [&](QPainter& painter) { fillFigure(painter, output); });
        return;
    }
    const QPainterPath cut = cutForFill(output, cuttingBox(player.surface(), 0));
    withBrush(player, cut.controlPointRect(), shared, [&](QPainter& painter) { fillFigure(painter, cut); });
}

// Strokes a figure whose outline is already where the line's centre runs.
void strokeShape(RecordPlayer& player, StrokeStyle stroke, const QPainterPath& centred, Rop2Painter* shared = nullptr)
{
    if (!stroke.draws())
        return;
    const QRectF bounds = centred.controlPointRect();
    if (outOfSight(player, bounds, [&] { return strokeReach(bounds, stroke); }))
        return;
    if (withinRasterLimits(bounds, player.surface())) {
        limitDashes(stroke, centred);
        withPen(player, stroke, bounds, shared, [&](QPainter& painter) { strokeWithShortEdges(painter, centred); });
        return;
    }
    const QPainterPath cut = cutForStroke(centred, cuttingBox(player.surface(), stroke.width));
    limitDashes(stroke, cut);
    withPen(player, stroke, cut.controlPointRect(), shared, [&](QPainter& painter) { strokeWithShortEdges(painter, cut); });
}

// Appends the elements of a figure after its first point to a path.
void appendTail(QPainterPath& path, const QPainterPath& figure)
{
    const int count = figure.elementCount();
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: path.moveTo(e); break;
        case QPainterPath::LineToElement: path.lineTo(e); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                path.cubicTo(e, figure.elementAt(i + 1), figure.elementAt(i + 2));
                i += 2;
            }
            break;
        default: break;
        }
    }
}

// One step along a segment's major axis: the distance GDI's line generator moves per pixel.
QPointF pixelStep(const QPointF& from, const QPointF& to)
{
    const QPointF d = to - from;
    const double step = std::max(std::abs(d.x()), std::abs(d.y()));
    return step > 0 ? d / step : QPointF();
}

// A one-pixel line covers the pixels from its first vertex up to, not including, its last one.
// Vertices are pixel centres. A square cap (styled lines: dashes on whole pixels) reaches half
// a pixel past each end, so the end comes back a step; a flat cap ends where the line does, so
// both ends go back half a step. Repeated vertices at either end are dropped first.
enum class PixelRun { Nothing, Line, OnePixel };

PixelRun pixelLine(std::vector<QPointF>& centred, bool squareCap)
{
    while (centred.size() > 1 && centred.back() == centred[centred.size() - 2])
        centred.pop_back();
    std::size_t repeats = 0;
    while (repeats + 1 < centred.size() && centred[repeats] == centred[repeats + 1])
        ++repeats;
    centred.erase(centred.begin(), centred.begin() + std::ptrdiff_t(repeats));
    if (centred.size() < 2)
        return PixelRun::Nothing;
    const std::size_t last = centred.size() - 1;
    const QPointF endStep = pixelStep(centred[last - 1], centred[last]);
    // A line one pixel long: the stroker draws nothing for a square cap brought back onto its
    // start, so it becomes that one pixel with flat ends. (Every style starts with a dash.)
    const bool onePixel = last == 1 && centred[1] - endStep == centred[0];
    if (squareCap && !onePixel) {
        centred[last] -= endStep;
        return PixelRun::Line;
    }
    centred[0] -= pixelStep(centred[0], centred[1]) * 0.5;
    centred[last] -= endStep * 0.5;
    return onePixel ? PixelRun::OnePixel : PixelRun::Line;
}

// Fills the shape as it is and strokes the outline through one ROP2 layer, so that under a
// ROP2 mode every pixel changes once.
void fillAndStroke(RecordPlayer& player, const QPainterPath& shape, const QPainterPath& outline, LineKind line)
{
    const StrokeStyle stroke = currentStroke(player);
    const QPainterPath centred = centreline(stroke, outline, line);
    const QRectF bounds = shape.controlPointRect() | strokeReach(centred.controlPointRect(), stroke);
    if (!player.canShow(fillReach(bounds)))
        return;
    std::optional<Rop2Painter> rop;
    ropFor(player, rop, nullptr, bounds);
    fillShape(player, shape, &*rop);
    strokeShape(player, stroke, centred, &*rop);
}

bool pathHasRoom(PathState& path, const QPainterPath& more)
{
    if (!path.full && path.output.elementCount() + more.elementCount() > kMaxPathElements)
        path.full = true;
    return !path.full;
}

} // namespace

QPointF outputVertex(const RecordPlayer& player, const QPointF& logical)
{
    return roundedPoint(player.logicalToOutput().map(logical));
}

QPainterPath snapped(const QPainterPath& output)
{
    QPainterPath result = output;
    for (int i = 0, n = result.elementCount(); i < n; ++i) {
        const QPainterPath::Element& e = result.elementAt(i);
        result.setElementPositionAt(i, std::round(e.x), std::round(e.y));
    }
    return result;
}

QPainterPath outputFigure(const RecordPlayer& player, const QPainterPath& logical)
{
    return snapped(player.logicalToOutput().map(logical));
}

PathState* recordingPath(RecordPlayer& player)
{
    PathState& path = player.dc().path;
    return path.recording ? &path : nullptr;
}

void addFigures(PathState& path, const QPainterPath& output)
{
    path.figureOpen = false;
    if (output.isEmpty() || !pathHasRoom(path, output))
        return;
    path.output.addPath(output);
}

void continueFigure(PathState& path, const QPainterPath& output)
{
    if (output.isEmpty() || !pathHasRoom(path, output))
        return;
    const QPointF start = output.elementAt(0);
    if (!path.figureOpen || path.output.isEmpty() || path.output.currentPosition() != start)
        path.output.moveTo(start);
    appendTail(path.output, output);
    path.figureOpen = true;
}

void drawOutputFigure(RecordPlayer& player, const QPainterPath& output, Paint paint, LineKind line)
{
    drawOutputFigure(player, output, output, paint, line);
}

void drawOutputFigure(RecordPlayer& player, const QPainterPath& interior, const QPainterPath& outline, Paint paint,
                      LineKind line)
{
    QPainterPath shape = interior;
    shape.setFillRule(fillRule(player));
    if (paint == Paint::Fill) {
        fillShape(player, shape);
        return;
    }
    if (paint == Paint::Stroke) {
        const StrokeStyle stroke = currentStroke(player);
        strokeShape(player, stroke, centreline(stroke, outline, line));
        return;
    }
    fillAndStroke(player, shape, outline, line);
}

void drawOutputPolyline(RecordPlayer& player, std::span<const QPointF> vertices)
{
    if (vertices.size() < 2)
        return;
    const StrokeStyle stroke = currentStroke(player);
    if (!stroke.draws())
        return;
    const QRectF bounds = boundsOf(vertices);
    if (outOfSight(player, bounds, [&] { return strokeReach(bounds, stroke); }))
        return;
    if (!withinRasterLimits(bounds, player.surface()) || stroke.evenWidth()) {
        QPainterPath figure;
        figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
        strokeShape(player, stroke, centreline(stroke, figure));
        return;
    }
    std::vector<QPointF>& centred = player.strokeScratch();
    centred.resize(vertices.size());
    const QPointF offset(stroke.offset(), stroke.offset());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        centred[i] = vertices[i] + offset;
    StrokeStyle pixelStroke = stroke;
    if (stroke.pen.isCosmetic()) {
        const PixelRun run = pixelLine(centred, stroke.pen.capStyle() == Qt::SquareCap);
        if (run == PixelRun::Nothing)
            return;
        if (run == PixelRun::OnePixel) {
            pixelStroke.pen.setStyle(Qt::SolidLine);
            pixelStroke.pen.setCapStyle(Qt::FlatCap);
            pixelStroke.styled = false;
        }
    }
    withPen(player, pixelStroke, bounds, nullptr, [&](QPainter& painter) { strokePolyline(painter, centred, false); });
}

void drawOutputPolygon(RecordPlayer& player, std::span<const QPointF> vertices)
{
    if (vertices.size() < 2)
        return;
    const QRectF bounds = boundsOf(vertices);
    const StrokeStyle stroke = currentStroke(player);
    if (outOfSight(player, bounds, [&] { return fillReach(bounds) | strokeReach(bounds, stroke); }))
        return;
    if (!withinRasterLimits(bounds, player.surface())) {
        QPainterPath figure;
        figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
        figure.closeSubpath();
        drawOutputFigure(player, figure, Paint::FillAndStroke);
        return;
    }
    const Qt::FillRule rule = fillRule(player);
    std::optional<Rop2Painter> rop;
    // The placed fill reaches a few pixels past the vertices at most (kMaxVertexShift).
    ropFor(player, rop, nullptr, stroke.draws() ? strokeReach(bounds, stroke) : bounds.adjusted(-4, -4, 4, 4));
    std::vector<QPointF>& placed = player.strokeScratch();
    placeForFill(vertices, placed);
    std::vector<QPointF> cut;
    withBrush(player, bounds, &*rop, [&](QPainter& painter) { fillPolygon(painter, placed, rule, cut); });
    if (!stroke.draws())
        return;
    if (stroke.evenWidth()) {
        QPainterPath figure;
        figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
        figure.closeSubpath();
        strokeShape(player, stroke, centreline(stroke, figure), &*rop);
        return;
    }
    std::vector<QPointF>& centred = player.strokeScratch();
    centred.resize(vertices.size());
    const QPointF offset(stroke.offset(), stroke.offset());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        centred[i] = vertices[i] + offset;
    withPen(player, stroke, bounds, &*rop, [&](QPainter& painter) { strokePolyline(painter, centred, true); });
}

void drawFigure(RecordPlayer& player, const QPainterPath& logical, Paint paint)
{
    const QPainterPath output = outputFigure(player, logical);
    if (PathState* path = recordingPath(player))
        addFigures(*path, output);
    else
        drawOutputFigure(player, output, paint);
}

bool addToPath(RecordPlayer& player, const QPainterPath& logical)
{
    PathState* path = recordingPath(player);
    if (!path)
        return false;
    addFigures(*path, outputFigure(player, logical));
    return true;
}

void fillOutputPath(RecordPlayer& player, const QPainterPath& output)
{
    fillShape(player, output);
}

void strokeOutputPath(RecordPlayer& player, const QPainterPath& output)
{
    const StrokeStyle stroke = currentStroke(player);
    strokeShape(player, stroke, centreline(stroke, output));
}

void fillAndStrokeOutputPath(RecordPlayer& player, const QPainterPath& shape, const QPainterPath& outline)
{
    fillAndStroke(player, shape, outline, LineKind::Polygon);
}

} // namespace emf
