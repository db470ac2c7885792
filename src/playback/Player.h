#pragma once

#include <QRectF>

class QPainter;

namespace emf {

class Metafile;

struct PlaybackStats {
    int records = 0;     // records walked, header and EOF included
    int unsupported = 0; // records skipped because the player does not draw their type
    int malformed = 0;   // records of a known type skipped because their contents do not fit
};

// Plays a metafile onto a painter: the picture frame is stretched onto the destination
// rectangle, each axis on its own, as GDI's PlayEnhMetaFile does. The painter is left as it
// was given. Malformed records are skipped, never read past.
PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination);

} // namespace emf
