#pragma once

#include <QPainterPath>

namespace emf {

class RecordPlayer;

// What a figure gets: its outline stroked with the pen, its interior filled with the brush.
enum class Paint { Stroke = 1, Fill = 2, FillAndStroke = 3 };

// Draws a figure given in logical units with the selected pen and brush, the fill mode, the
// background mode and the ROP2 mode, inside the clip. While a path is being recorded the
// figure is added to the path instead and nothing is drawn.
void drawFigure(RecordPlayer& player, const QPainterPath& logical, Paint paint);

// Adds a figure in logical units to the path being recorded; false when none is.
bool addToPath(RecordPlayer& player, const QPainterPath& logical);

// Fills a figure given in output coordinates with the selected brush (for regions and paths
// that are already in device space).
void fillOutputPath(RecordPlayer& player, const QPainterPath& output);

// Strokes a path kept in reference device units with the selected pen.
void strokeDevicePath(RecordPlayer& player, const QPainterPath& device);

} // namespace emf
