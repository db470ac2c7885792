#pragma once

#include <QBrush>

namespace emf {

class RecordPlayer;
struct BrushObject;

// A GDI brush as a QBrush for filling in output coordinates: hatches as 8 x 8 pixel patterns,
// bitmap brushes as textures. Qt::NoBrush for BS_NULL.
QBrush toQBrush(const RecordPlayer& player, const BrushObject& brush);

// True when the brush is hatched and the background mode is opaque: the hatch's gaps are then
// painted in the background colour first.
bool hatchNeedsBackground(const RecordPlayer& player, const BrushObject& brush);

} // namespace emf
