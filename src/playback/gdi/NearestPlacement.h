#pragma once

// Unsmoothed images stretched over whole pixels of an image, placed pixel by pixel: every
// output pixel takes the image pixel Qt's scaler gives it on a painter over the whole output,
// whichever part of it the painter's clip (a band of the page, say) leaves drawable.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace emf {

// Draws image stretched over target (device pixels, neither axis mirrored; the output's top
// left at origin on the device) on the painter's device, inside the painter's clip. The
// painter's transform is left at the identity. False, drawing nothing, where the painter is
// not on an image or the image is not of 32-bit pixels.
bool placeNearest(QPainter& painter, const QImage& image, const QRect& target, QPoint origin);

} // namespace emf
