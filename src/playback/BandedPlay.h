#pragma once

// A page drawn as horizontal bands on several threads at once. Each band plays every record
// with its own painter on the same image, clipped to its rows: the records are walked once per
// band, figures that cannot reach its rows are left out before any of their work, and each band
// draws only its own pixels, exactly as one painter over the whole page draws them.

#include "playback/Player.h"

#include <QImage>
#include <QRectF>

#include <chrono>

namespace emf {

class Metafile;

// What a band finds in its rows before it plays: the image as it is, or rows it first makes
// white itself (each on its own thread, where the rows then sit in that core's cache).
enum class BandStart { AsItIs, White };

// Plays `page` onto `bitmap` (an image no painter is active on) in `bands` bands of equal rows,
// taken by the calling thread and the threads of a pool kept for bands. All bands stop at the
// one moment the time limit runs out. With BandStart::White every row of the image is made
// white first, by the band it falls in (the last band reaching to the image's bottom).
// What the bands report together: the counts of the band that walked fewest records, timed out
// when any band was.
PlaybackStats playInBands(QImage& bitmap, const Metafile& page, const QRectF& destination, Picture picture,
                          int bands, std::chrono::milliseconds timeLimit = kPlaybackTimeLimit,
                          BandStart start = BandStart::AsItIs);

} // namespace emf
