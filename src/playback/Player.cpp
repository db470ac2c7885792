#include "playback/Player.h"

#include "metafile/Metafile.h"
#include "playback/RecordPlayer.h"

namespace emf {

PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                   std::chrono::milliseconds timeLimit)
{
    if (!painter.isActive())
        return {};
    RecordPlayer player(metafile, painter, destination, timeLimit);
    return player.play();
}

} // namespace emf
