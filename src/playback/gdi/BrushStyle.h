#pragma once

#include "metafile/Geometry.h"

#include <QBrush>

#include <cstdint>

namespace emf {

class RecordPlayer;
struct BrushObject;

// A GDI brush as a QBrush for filling in output pixels: hatches as 8 x 8 pixel patterns of the
// device, bitmap brushes as textures. Qt::NoBrush for BS_NULL.
QBrush toQBrush(const RecordPlayer& player, const BrushObject& brush);

// One of GDI's six hatch patterns in a colour (HS_HORIZONTAL ... HS_DIAGCROSS); another value
// fills solid.
QBrush hatchBrush(const RecordPlayer& player, std::uint32_t hatch, ColorRef color);

// True when the brush is hatched and the background mode is opaque: the hatch's gaps are then
// painted in the background colour first.
bool hatchNeedsBackground(const RecordPlayer& player, const BrushObject& brush);

} // namespace emf
