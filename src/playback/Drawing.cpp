#include "playback/Drawing.h"

#include "playback/BrushStyle.h"
#include "playback/OutputBounds.h"
#include "playback/PenStyle.h"
#include "playback/RecordPlayer.h"

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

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
    player.painter().setCompositionMode(*mode);
    // Raster operations work on whole pixels: blended edges would mix the operation's result.
    const bool plain = *mode == QPainter::CompositionMode_SourceOver;
    player.painter().setRenderHint(QPainter::Antialiasing, plain);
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

// The transform for strokes: GDI centres a line on the pixels it covers, so integer device
// coordinates sit half a reference pixel further right and down than in Qt.
QTransform strokeTransform(const RecordPlayer& player, const QTransform& toDevice)
{
    return toDevice * QTransform::fromTranslate(0.5, 0.5) * player.deviceToOutput();
}

// A line that reaches far past the surface, cut to it first (see OutputBounds.h).
QPainterPath boundStroke(const RecordPlayer& player, const QPainterPath& logical, const QTransform& transform,
                         const QPen& pen)
{
    const double scale = pen.isCosmetic() ? 1.0
                                          : std::max(std::hypot(transform.m11(), transform.m12()),
                                                     std::hypot(transform.m21(), transform.m22()));
    const double reach = std::max(pen.widthF(), 1.0) / 2 * scale * std::max(pen.miterLimit(), 1.0);
    if (!reachesFarOutside(transform.mapRect(logical.controlPointRect()), player.surface(), reach))
        return logical;
    bool invertible = false;
    const QTransform toLogical = transform.inverted(&invertible);
    if (!invertible)
        return logical;
    return toLogical.map(boundStrokedPath(transform.map(logical), player.surface(), reach));
}

void fillOutput(RecordPlayer& player, const QPainterPath& unbounded)
{
    const bool far = reachesFarOutside(unbounded.controlPointRect(), player.surface());
    const QPainterPath output = far ? boundFilledPath(unbounded, player.surface()) : unbounded;
    const BrushObject& brushObject = *player.dc().brush;
    QBrush brush = toQBrush(player, brushObject);
    if (brush.style() == Qt::NoBrush)
        return;
    QPainter& painter = player.painter();
    player.beginDrawing(QTransform());
    if (!applyRop2(player))
        return;
    painter.setPen(Qt::NoPen);
    if (hatchNeedsBackground(player, brushObject)) {
        painter.setBrush(ropColor(player, player.color(player.dc().backgroundColor)));
        painter.drawPath(output);
    }
    if (brush.style() == Qt::SolidPattern || brush.style() < Qt::LinearGradientPattern)
        brush.setColor(ropColor(player, brush.color()));
    painter.setBrushOrigin(player.deviceToOutput().map(
        QPointF(player.dc().brushOrigin.x, player.dc().brushOrigin.y)));
    painter.setBrush(brush);
    painter.drawPath(output);
}

void drawLine(QPainter& painter, const QPainterPath& path, const QPen& pen, bool far, const QRectF& surface)
{
    if (far && !pen.isCosmetic()) {
        strokeFarReaching(painter, path, pen, surface);
        return;
    }
    painter.setPen(pen);
    painter.drawPath(path);
}

void strokeWith(RecordPlayer& player, const QPainterPath& unbounded, const QTransform& transform)
{
    QPen pen = currentPen(player);
    if (pen.style() == Qt::NoPen)
        return;
    const bool far = reachesFarOutside(transform.mapRect(unbounded.controlPointRect()), player.surface());
    const QPainterPath path = far ? boundStroke(player, unbounded, transform, pen) : unbounded;
    QPainter& painter = player.painter();
    player.beginDrawing(transform);
    if (!applyRop2(player))
        return;
    painter.setBrush(Qt::NoBrush);
    pen.setColor(ropColor(player, pen.color()));
    if (pen.style() != Qt::SolidLine && player.dc().backgroundMode == mode::kOpaque) {
        // An opaque background fills the gaps of a styled line.
        QPen gaps = pen;
        gaps.setStyle(Qt::SolidLine);
        gaps.setColor(ropColor(player, player.color(player.dc().backgroundColor)));
        drawLine(painter, path, gaps, far, player.surface());
    }
    drawLine(painter, path, pen, far, player.surface());
}

} // namespace

bool addToPath(RecordPlayer& player, const QPainterPath& logical)
{
    PathState& path = player.dc().path;
    if (!path.recording)
        return false;
    const QPainterPath device = player.logicalToDevice().map(logical);
    // Figures join the path's current figure only when they start where it ended; the
    // connection itself is the caller's business (the "...To" records start with a lineTo).
    path.device.addPath(device);
    return true;
}

void drawFigure(RecordPlayer& player, const QPainterPath& logical, Paint paint)
{
    if (addToPath(player, logical))
        return;
    if (paint != Paint::Stroke) {
        QPainterPath output = player.logicalToOutput().map(logical);
        output.setFillRule(fillRule(player));
        fillOutput(player, output);
    }
    if (paint != Paint::Fill)
        strokeWith(player, logical, strokeTransform(player, player.logicalToDevice()));
}

void fillOutputPath(RecordPlayer& player, const QPainterPath& output)
{
    fillOutput(player, output);
}

void strokeDevicePath(RecordPlayer& player, const QPainterPath& device)
{
    // The pen's width is in logical units: stroke in logical space when the mapping allows.
    bool invertible = false;
    const QTransform toLogical = player.logicalToDevice().inverted(&invertible);
    if (invertible)
        strokeWith(player, toLogical.map(device), strokeTransform(player, player.logicalToDevice()));
    else
        strokeWith(player, device, strokeTransform(player, QTransform()));
}

} // namespace emf
