#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace emf::plus {

// QPainter::drawImage(target, image, source) under imageToOutput, with the painter's transform
// left as it was found (the identity). Qt's raster engine hands the spans of one fill to its
// thread pool once they reach about a hundred and waits for its threads, which for a small
// image (three dozen rows with antialiased edges) costs many times the drawing itself. A
// small image is drawn here in strips of rows few enough to stay under that count, each
// through a clip of its rows: the same pixels, since Qt works out each pixel from its own
// position. Larger images, whose fills Qt's threads do share, go to Qt whole.
void drawImageInStrips(QPainter& painter, const QTransform& imageToOutput, const QRectF& target, const QImage& image,
                       const QRectF& source);

} // namespace emf::plus
