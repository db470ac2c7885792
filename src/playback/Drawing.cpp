#include "playback/Drawing.h"

#include "playback/BrushStyle.h"
#include "playback/PenStyle.h"
#include "playback/RasterOps.h"
#include "playback/RecordPlayer.h"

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

void fillOutput(RecordPlayer& player, const QPainterPath& output)
{
    const BrushObject& brushObject = *player.dc().brush;
    QBrush brush = toQBrush(player, brushObject);
    if (brush.style() == Qt::NoBrush)
        return;
    player.beginDrawing(QTransform());
    Rop2Painter rop(player.painter(), player.dc().rop2, output.controlPointRect());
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

void strokeWith(RecordPlayer& player, const QPainterPath& path, const QTransform& transform)
{
    QPen pen = currentPen(player);
    if (pen.style() == Qt::NoPen)
        return;
    player.beginDrawing(transform);
    Rop2Painter rop(player.painter(), player.dc().rop2, strokeBounds(path, transform, pen));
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
