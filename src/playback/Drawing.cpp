#include "playback/Drawing.h"

#include "playback/BrushStyle.h"
#include "playback/OutputGeometry.h"
#include "playback/PenStyle.h"
#include "playback/RecordPlayer.h"

#include <cmath>
#include <vector>

namespace emf {

namespace {

// A recorded path holds at most this many elements; later figures are left out. Far beyond
// any real drawing, and it keeps a file that loops over path records from growing without end.
constexpr int kMaxPathElements = 1 << 20;

// GDI's ROP2 codes as Qt composition modes on an opaque surface. R2_NOP draws nothing;
// R2_BLACK and R2_WHITE replace the colour instead (see ropColor).
std::optional<QPainter::CompositionMode> compositionFor(std::uint32_t rop2)
{
    using M = QPainter::CompositionMode;
    switch (rop2) {
    case 1: return M::CompositionMode_SourceOver;                        // R2_BLACK
    case 2: return M::RasterOp_NotSourceAndNotDestination;               // R2_NOTMERGEPEN
    case 3: return M::RasterOp_NotSourceAndDestination;                  // R2_MASKNOTPEN
    case 4: return M::RasterOp_NotSource;                                // R2_NOTCOPYPEN
    case 5: return M::RasterOp_SourceAndNotDestination;                  // R2_MASKPENNOT
    case 6: return M::RasterOp_NotDestination;                           // R2_NOT
    case 7: return M::RasterOp_SourceXorDestination;                     // R2_XORPEN
    case 8: return M::RasterOp_NotSourceOrNotDestination;                // R2_NOTMASKPEN
    case 9: return M::RasterOp_SourceAndDestination;                     // R2_MASKPEN
    case 10: return M::RasterOp_NotSourceXorDestination;                 // R2_NOTXORPEN
    case 11: return std::nullopt;                                        // R2_NOP
    case 12: return M::RasterOp_NotSourceOrDestination;                  // R2_MERGENOTPEN
    case 14: return M::RasterOp_SourceOrNotDestination;                  // R2_MERGEPENNOT
    case 15: return M::RasterOp_SourceOrDestination;                     // R2_MERGEPEN
    case 16: return M::CompositionMode_SourceOver;                       // R2_WHITE
    default: return M::CompositionMode_SourceOver;                       // R2_COPYPEN
    }
}

// Sets the painter up for the current ROP2 mode; false when nothing is to be drawn.
bool applyRop2(RecordPlayer& player)
{
    const auto mode = compositionFor(player.dc().rop2);
    if (!mode)
        return false;
    QPainter& painter = player.painter();
    if (painter.compositionMode() != *mode)
        painter.setCompositionMode(*mode);
    // Raster operations work on whole pixels: blended edges would mix the operation's result.
    const bool plain = *mode == QPainter::CompositionMode_SourceOver;
    if (painter.testRenderHint(QPainter::Antialiasing) != plain)
        painter.setRenderHint(QPainter::Antialiasing, plain);
    return true;
}

QColor ropColor(const RecordPlayer& player, const QColor& color)
{
    switch (player.dc().rop2) {
    case 1: return Qt::black;
    case 16: return Qt::white;
    default: return color;
    }
}

Qt::FillRule fillRule(const RecordPlayer& player)
{
    return player.dc().polyFillMode == mode::kWinding ? Qt::WindingFill : Qt::OddEvenFill;
}

QPointF roundedPoint(const QPointF& p)
{
    return QPointF(std::round(p.x()), std::round(p.y()));
}

// Runs draw() with the painter set up to fill with the selected brush: in output pixels, the
// hatch background first when the background mode is opaque.
template <typename Draw> void withBrush(RecordPlayer& player, Draw draw)
{
    const BrushObject& brushObject = *player.dc().brush;
    QBrush brush = toQBrush(player, brushObject);
    if (brush.style() == Qt::NoBrush)
        return;
    player.beginDrawing(QTransform());
    if (!applyRop2(player))
        return;
    QPainter& painter = player.painter();
    painter.setPen(Qt::NoPen);
    if (hatchNeedsBackground(player, brushObject)) {
        painter.setBrush(ropColor(player, player.color(player.dc().backgroundColor)));
        draw(painter);
    }
    if (brush.style() == Qt::SolidPattern || brush.style() < Qt::LinearGradientPattern)
        brush.setColor(ropColor(player, brush.color()));
    if (brush.style() != Qt::SolidPattern)
        painter.setBrushOrigin(player.deviceToOutput().map(
            QPointF(player.dc().brushOrigin.x, player.dc().brushOrigin.y)));
    painter.setBrush(brush);
    draw(painter);
}

// Runs draw() with the painter set up to stroke with the given pen; the gaps of a styled line
// are filled with the background colour first when the background mode is opaque.
template <typename Draw> void withPen(RecordPlayer& player, const StrokeStyle& stroke, Draw draw)
{
    if (!stroke.draws())
        return;
    player.beginDrawing(QTransform());
    if (!applyRop2(player))
        return;
    QPainter& painter = player.painter();
    painter.setBrush(Qt::NoBrush);
    QPen pen = stroke.pen;
    if (pen.brush().style() == Qt::SolidPattern)
        pen.setColor(ropColor(player, pen.color()));
    if (stroke.styled && player.dc().backgroundMode == mode::kOpaque) {
        QPen gaps = pen;
        gaps.setStyle(Qt::SolidLine);
        gaps.setBrush(ropColor(player, player.color(player.dc().backgroundColor)));
        painter.setPen(gaps);
        draw(painter);
    }
    painter.setPen(pen);
    draw(painter);
}

void fillShape(RecordPlayer& player, const QPainterPath& output)
{
    if (withinRasterLimits(output.controlPointRect(), player.surface())) {
        withBrush(player, [&](QPainter& painter) { painter.drawPath(output); });
        return;
    }
    const QPainterPath cut = cutForFill(output, cuttingBox(player.surface(), 0));
    withBrush(player, [&](QPainter& painter) { painter.drawPath(cut); });
}

// Strokes a figure whose outline is already where the line's centre runs.
void strokeShape(RecordPlayer& player, const StrokeStyle& stroke, const QPainterPath& centred)
{
    if (!stroke.draws())
        return;
    if (withinRasterLimits(centred.controlPointRect(), player.surface())) {
        withPen(player, stroke, [&](QPainter& painter) { painter.drawPath(centred); });
        return;
    }
    const QPainterPath cut = cutForStroke(centred, cuttingBox(player.surface(), stroke.width));
    withPen(player, stroke, [&](QPainter& painter) { painter.drawPath(cut); });
}

QRectF boundsOf(std::span<const QPointF> points)
{
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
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

void drawOutputFigure(RecordPlayer& player, const QPainterPath& output, Paint paint)
{
    drawOutputFigure(player, output, output, paint);
}

void drawOutputFigure(RecordPlayer& player, const QPainterPath& interior, const QPainterPath& outline, Paint paint)
{
    if (paint != Paint::Stroke) {
        QPainterPath shape = interior;
        shape.setFillRule(fillRule(player));
        fillShape(player, shape);
    }
    if (paint != Paint::Fill) {
        const StrokeStyle stroke = currentStroke(player);
        if (stroke.draws())
            strokeShape(player, stroke, outline.translated(stroke.offset(), stroke.offset()));
    }
}

void drawOutputPolyline(RecordPlayer& player, std::span<const QPointF> vertices)
{
    if (vertices.size() < 2)
        return;
    const StrokeStyle stroke = currentStroke(player);
    if (!stroke.draws())
        return;
    if (!withinRasterLimits(boundsOf(vertices), player.surface())) {
        QPainterPath figure;
        figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
        strokeShape(player, stroke, figure.translated(stroke.offset(), stroke.offset()));
        return;
    }
    std::vector<QPointF>& centred = player.strokeScratch();
    centred.resize(vertices.size());
    const QPointF offset(stroke.offset(), stroke.offset());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        centred[i] = vertices[i] + offset;
    if (stroke.pen.isCosmetic() && stroke.pen.capStyle() == Qt::SquareCap) {
        // A one-pixel line covers its first pixel but not its last: a square cap reaches half
        // a pixel past each end, so the end comes back one step.
        QPointF& end = centred.back();
        const QPointF d = end - centred[centred.size() - 2];
        const double step = std::max(std::abs(d.x()), std::abs(d.y()));
        if (step >= 1.0)
            end -= d / step;
    }
    withPen(player, stroke,
            [&](QPainter& painter) { painter.drawPolyline(centred.data(), int(centred.size())); });
}

void drawOutputPolygon(RecordPlayer& player, std::span<const QPointF> vertices)
{
    if (vertices.size() < 2)
        return;
    if (!withinRasterLimits(boundsOf(vertices), player.surface())) {
        QPainterPath figure;
        figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
        figure.closeSubpath();
        drawOutputFigure(player, figure, Paint::FillAndStroke);
        return;
    }
    const Qt::FillRule rule = fillRule(player);
    withBrush(player, [&](QPainter& painter) { painter.drawPolygon(vertices.data(), int(vertices.size()), rule); });
    const StrokeStyle stroke = currentStroke(player);
    if (!stroke.draws())
        return;
    std::vector<QPointF>& centred = player.strokeScratch();
    centred.resize(vertices.size());
    const QPointF offset(stroke.offset(), stroke.offset());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        centred[i] = vertices[i] + offset;
    withPen(player, stroke, [&](QPainter& painter) { painter.drawPolygon(centred.data(), int(centred.size())); });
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
    strokeShape(player, stroke, output.translated(stroke.offset(), stroke.offset()));
}

} // namespace emf
