#pragma once

// Stroking with EMF+ pens: width in any unit, dash styles and offsets, caps (custom ones
// included), joins, miter limit, alignment and compound lines.

#include "metafile/plus/Pen.h"

#include <QImage>
#include <QPainterPath>

namespace emf::plus {

class PlusPlayer;

// Strokes a figure given in world units with a pen (its texture decoded, for a texture brush),
// on a painter beginDrawing() prepared. Open subpaths get the pen's caps; a subpath that ends
// where it starts counts as closed.
void strokeFigure(PlusPlayer& p, const QPainterPath& world, const Pen& pen, const QImage* texture);

// The pen of a record: nothing drawn when the slot holds no pen.
void strokeFigure(PlusPlayer& p, const QPainterPath& world, std::uint32_t penId);

} // namespace emf::plus
