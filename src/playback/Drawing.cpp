#include "playback/Drawing.h"

#include "playback/BrushStyle.h"
#include "playback/PenStyle.h"
#include "playback/RasterOps.h"
#include "playback/RecordPlayer.h"

#include <optional>

namespace emf {

namespace {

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

// Fill and stroke draw with the ROP2 mode on their own, or into a shared one: a shape that is
// filled and stroked then changes every pixel once, its border taking the pen.
void fillOutput(RecordPlayer& player, const QPainterPath& output, Rop2Painter* shared = nullptr)
{
    const BrushObject& brushObject = *player.dc().brush;
    QBrush brush = toQBrush(player, brushObject);
    if (brush.style() == Qt::NoBrush)
        return;
    player.beginDrawing(QTransform());
    std::optional<Rop2Painter> own;
    Rop2Painter& rop = shared ? *shared : own.emplace(player.painter(), player.dc().rop2, output.controlPointRect());
    rop.setTransform(QTransform());
    if (rop.drawsNothing())
        return;
    QPainter& painter = rop.painter();
    painter.setPen(Qt::NoPen);
    if (hatchNeedsBackground(player, brushObject)) {
        painter.setBrush(rop.color(player.color(player.dc().backgroundColor)));
        painter.drawPath(output);
    }
    if (brush.style() == Qt::SolidPattern || brush.style() < Qt::LinearGradientPattern)
        brush.setColor(rop.color(brush.color()));
    painter.setBrushOrigin(player.deviceToOutput().map(
        QPointF(player.dc().brushOrigin.x, player.dc().brushOrigin.y)));
    painter.setBrush(brush);
    painter.drawPath(output);
}

void strokeWith(RecordPlayer& player, const QPainterPath& path, const QTransform& transform,
                Rop2Painter* shared = nullptr)
{
    QPen pen = currentPen(player);
    if (pen.style() == Qt::NoPen)
        return;
    player.beginDrawing(transform);
    std::optional<Rop2Painter> own;
    Rop2Painter& rop = shared ? *shared
                              : own.emplace(player.painter(), player.dc().rop2, strokeBounds(path, transform, pen));
    rop.setTransform(transform);
    if (rop.drawsNothing())
        return;
    QPainter& painter = rop.painter();
    painter.setBrush(Qt::NoBrush);
    pen.setColor(rop.color(pen.color()));
    if (pen.style() != Qt::SolidLine && player.dc().backgroundMode == mode::kOpaque) {
        // An opaque background fills the gaps of a styled line.
        QPen gaps = pen;
        gaps.setStyle(Qt::SolidLine);
        gaps.setColor(rop.color(player.color(player.dc().backgroundColor)));
        painter.setPen(gaps);
        painter.drawPath(path);
    }
    painter.setPen(pen);
    painter.drawPath(path);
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
    const QTransform stroke = strokeTransform(player, player.logicalToDevice());
    if (paint == Paint::Stroke) {
        strokeWith(player, logical, stroke);
        return;
    }
    QPainterPath output = player.logicalToOutput().map(logical);
    output.setFillRule(fillRule(player));
    if (paint == Paint::Fill) {
        fillOutput(player, output);
        return;
    }
    player.beginDrawing(QTransform());
    const QRectF bounds = strokeBounds(logical, stroke, currentPen(player)) | output.controlPointRect();
    Rop2Painter rop(player.painter(), player.dc().rop2, bounds);
    fillOutput(player, output, &rop);
    strokeWith(player, logical, stroke, &rop);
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
