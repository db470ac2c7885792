#include "playback/Player.h"

#include "playback/plus/PictureChoice.h"

namespace emf {

PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination, Picture picture)
{
    return plus::playPicture(metafile, painter, destination, picture);
}

} // namespace emf
