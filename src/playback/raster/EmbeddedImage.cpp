/*
 * Scales a decoded picture to its planned size, passing null or already fitting ones through.
 */
#include "playback/raster/EmbeddedImage.h"

namespace emf {

QImage scaledToPart(QImage decoded, const EmbeddedImagePart& part)
{
    if (decoded.isNull() || decoded.size() == part.size)
        return decoded;
    return decoded.scaled(part.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace emf
