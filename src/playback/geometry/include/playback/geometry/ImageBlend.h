#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace emf {

// Draws part of a premultiplied image at a point as painter.drawImage() does, its pixels laid
// straight over those of the image the painter paints on where that is a 32-bit image, with
// the same rounding: Qt hands a large image's rows to its thread pool and waits for them,
// which costs more than the blend on a page's text. Otherwise it is painter.drawImage().
void drawPremultiplied(QPainter& painter, const QPoint& at, const QImage& image, const QRect& part);

} // namespace emf
