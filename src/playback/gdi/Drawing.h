#pragma once

#include <QPainterPath>
#include <QPointF>

#include <span>

namespace emf {

class RecordPlayer;
struct PathState;

// What a figure gets: its outline stroked with the pen, its interior filled with the brush.
enum class Paint { Stroke = 1, Fill = 2, FillAndStroke = 3 };

// The one road for vector output. GDI rounds every point of a figure to a whole pixel of the
// device it plays on; the figure's interior is filled between those pixel corners and its
// outline runs through the vertices' pixels (see StrokeStyle::offset). Figures here are
// in output pixels with their vertices rounded the same way ("output vertices"); fills and
// strokes use the selected brush and pen, the fill mode, the background mode, the ROP2 mode
// and the clip.

// A logical point as an output vertex, and every point of a logical figure likewise.
QPointF outputVertex(const RecordPlayer& player, const QPointF& logical);
QPainterPath outputFigure(const RecordPlayer& player, const QPainterPath& logical);
// Rounds the points of a figure that is already in output pixels.
QPainterPath snapped(const QPainterPath& output);

// The path being recorded between BeginPath and EndPath, or nullptr. While there is one,
// drawing records add their figures to it and draw nothing.
PathState* recordingPath(RecordPlayer& player);
// Adds figures to the path being recorded as figures of their own.
void addFigures(PathState& path, const QPainterPath& output);
// Adds the lines of a "...To" record, which start at the current position: they continue the
// path's last figure when it ends there, or start a new one.
void continueFigure(PathState& path, const QPainterPath& output);

// How a figure's line is placed on the pixels. GDI traces the lines of ellipses, arcs, chords,
// pies and rounded rectangles with its own generator, through the vertices' pixels (see
// StrokeStyle::offset); every other wide line is the polygon GDI fills around it (see
// placedForEvenWidthStroke).
enum class LineKind { Polygon, Traced };

// Fills and strokes a figure in output vertices; the outline may be a figure of its own
// (PS_INSIDEFRAME shapes draw their line inside the box they fill).
void drawOutputFigure(RecordPlayer& player, const QPainterPath& output, Paint paint,
                      LineKind line = LineKind::Polygon);
void drawOutputFigure(RecordPlayer& player, const QPainterPath& interior, const QPainterPath& outline, Paint paint,
                      LineKind line = LineKind::Polygon);
// Straight lines without building a path: an open polyline, or a polygon filled and outlined.
void drawOutputPolyline(RecordPlayer& player, std::span<const QPointF> vertices);
void drawOutputPolygon(RecordPlayer& player, std::span<const QPointF> vertices);

// A figure given in logical units: added to the path being recorded, or drawn.
void drawFigure(RecordPlayer& player, const QPainterPath& logical, Paint paint);
// Adds a figure in logical units to the path being recorded; false when none is.
bool addToPath(RecordPlayer& player, const QPainterPath& logical);

// Fills a shape in output coordinates with the selected brush, as it is (for regions and
// finished paths).
void fillOutputPath(RecordPlayer& player, const QPainterPath& output);
// Strokes a figure in output vertices with the selected pen.
void strokeOutputPath(RecordPlayer& player, const QPainterPath& output);
// Both as one figure (a finished path's StrokeAndFillPath): the shape filled as it is, then
// the outline stroked.
void fillAndStrokeOutputPath(RecordPlayer& player, const QPainterPath& shape, const QPainterPath& outline);

} // namespace emf
