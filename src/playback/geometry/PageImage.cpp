/*
 * Gives the QImage a painter draws on, or null unless it paints source-over at full opacity onto a
 * supported format.
 */
#include "playback/geometry/PageImage.h"

namespace emf {

QImage* blendablePage(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    // The devType check above is what makes this downcast valid.
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    // Straight-alpha Format_ARGB32 yields null too: its colours are not premultiplied.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

} // namespace emf
