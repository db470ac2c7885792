#include "playback/Player.h"

#include "metafile/Metafile.h"

namespace emf {

PlaybackStats play(const Metafile& metafile, QPainter&, const QRectF&)
{
    PlaybackStats stats;
    for (const Record& record : metafile.records()) {
        (void)record;
        ++stats.records;
    }
    return stats;
}

} // namespace emf
