/*
 * Keeps one image and its open painter for reuse, replacing the image only when a request does not
 * fit in it.
 */
#include "MaskSurface.h"

#include <cstring>

namespace emf {

MaskSurface::~MaskSurface()
{
    if (painter_.isActive())
        painter_.end();
}

QPainter* MaskSurface::prepare(QSize size)
{
    if (image_.width() < size.width() || image_.height() < size.height()) {
        if (painter_.isActive())
            painter_.end();
        QSize grown = size.expandedTo(image_.size());
        // A surface of 4096 x 100 asked for 100 x 4096 would grow to 16 million pixels, so it
        // takes just the requested size.
        if (qint64(grown.width()) * grown.height() > kLargestArea)
            grown = size;
        image_ = QImage(grown, QImage::Format_ARGB32_Premultiplied);
        if (image_.isNull() || !painter_.begin(&image_)) {
            image_ = QImage();
            return nullptr;
        }
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        painter_.setPen(Qt::black);
    }
    // Only the requested area is cleared; pixels beyond it may still hold old ink.
    for (int y = 0; y < size.height(); ++y)
        std::memset(image_.scanLine(y), 0, std::size_t(size.width()) * sizeof(QRgb));
    return &painter_;
}

} // namespace emf
