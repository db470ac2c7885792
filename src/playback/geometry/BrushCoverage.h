#pragma once

#include "CoverageRaster.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

namespace emf {

// Sweeps what has been added to the rasterizer (its box: box) into target, the painter's
// image, through clip (none: the box lies inside the painter's clip), each pixel taking the
// brush's colour there (BrushColours.h) by its coverage, as the painter would fill it.
// (The sweep is kept in a file of its own: a second sweep beside the solid one in the same
// file made the compiler stop inlining the solid one's loops, a quarter slower.)
void sweepWithBrush(const QPainter& painter, QImage& target, const QRegion* clip, CoverageRaster& coverage,
                    const QRect& box, const QBrush& brush, Qt::FillRule rule);

} // namespace emf
