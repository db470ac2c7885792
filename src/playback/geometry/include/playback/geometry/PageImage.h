#pragma once

#include <QImage>
#include <QPainter>

namespace emf {

// The image a painter paints on, when pixels can be blended straight into it as the painter
// would lay them: a 32-bit image of opaque or premultiplied pixels, painted at full opacity
// with source-over composition; nullptr otherwise.
QImage* blendablePage(QPainter& painter);

} // namespace emf
