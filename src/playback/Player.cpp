#include "playback/Player.h"

#include "metafile/Metafile.h"
#include "playback/RecordPlayer.h"

namespace emf {

PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination)
{
    if (!painter.isActive())
        return {};
    RecordPlayer player(metafile, painter, destination);
    return player.play();
}

} // namespace emf
