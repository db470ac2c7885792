#pragma once

#include <QRectF>

#include <chrono>

class QPainter;

namespace emf {

class Metafile;

struct PlaybackStats {
    int records = 0;     // records walked, header and EOF included
    int unsupported = 0; // records skipped because the player does not draw their type
    int malformed = 0;   // records of a known type skipped because their contents do not fit
    bool timedOut = false; // the time limit passed: the records after the last one walked were not played
};

// How long one playback may take. No real page comes near it; a hostile one that would take
// longer stops there and shows what was drawn, the way a broken record ends a page.
inline constexpr std::chrono::milliseconds kPlaybackTimeLimit = std::chrono::seconds(10);

// Plays a metafile onto a painter: the picture frame is stretched onto the destination
// rectangle, each axis on its own, as GDI's PlayEnhMetaFile does. The painter is left as it
// was given. Malformed records are skipped, never read past. Playback stops once it has
// taken timeLimit.
PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                   std::chrono::milliseconds timeLimit = kPlaybackTimeLimit);

} // namespace emf
