#pragma once

#include "metafile/plus/Brush.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace emf::plus {

// Fills a figure in output pixels with a path gradient: from the colours of the boundary's
// points to the centre colour at the centre point, shaped by the blend or the preset colours,
// the centre colour filling the focus scales' inner boundary. With the Clamp wrap mode (GDI+'s
// default for these brushes) nothing is painted outside the boundary; the others repeat the
// boundary's bounding box, mirrored as they say. The gradient is made of rings between
// scaled copies of the boundary, about one per output pixel of its radius, each edge's band
// of a ring in one colour: worked out pixel by pixel for a boundary every ray from the centre
// crosses once, drawn ring by ring for any other.
void fillPathGradient(QPainter& painter, const QPainterPath& output, const PathGradientBrush& brush,
                      const QTransform& worldToOutput);

} // namespace emf::plus
