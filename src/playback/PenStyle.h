#pragma once

#include <QPen>

namespace emf {

class RecordPlayer;

// The selected pen as a QPen for a painter whose transform is the current logical-to-output
// mapping: geometric widths stay in logical units, cosmetic pens are one output pixel wide,
// and dash patterns follow GDI's lengths. Qt::NoPen for PS_NULL.
QPen currentPen(const RecordPlayer& player);

// True when the selected pen draws nothing.
bool penIsNull(const RecordPlayer& player);

} // namespace emf
