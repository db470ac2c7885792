/*
 * Hands every argument unchanged to plus::playPicture, which does the playing, and returns the
 * stats it reports.
 */
#include "playback/Player.h"

#include "playback/plus/PictureChoice.h"

namespace emf {

PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination, Picture picture,
                   std::chrono::milliseconds timeLimit)
{
    return plus::playPicture(metafile, painter, destination, picture, timeLimit);
}

} // namespace emf
