#pragma once

#include "playback/base/Playback.h"

#include <cstdint>

class QPainter;
class QRectF;

namespace emf {
class Metafile;
}

namespace emf::plus {

// Whether a page is played through its EMF+ records (see Picture). A page that has none never
// is. For the preview, one that has them is when it is EMF+-only (GDI's playback would show
// only the stray GDI records around the picture) and when it is flagged dual but its GDI
// records draw nothing.
bool playsPlusRecords(const Metafile& metafile, Picture picture);

// Plays the picture playsPlusRecords() chooses: through the EMF+ player or the GDI player,
// within the time limit (and the one of a playback it is nested in).
PlaybackStats playPicture(const Metafile& metafile, QPainter& painter, const QRectF& destination, Picture picture,
                          std::chrono::milliseconds timeLimit = kPlaybackTimeLimit);

// True for the GDI record types that put something on the page: shapes, paths filled or
// stroked, text, bitmaps, regions and pixels.
bool gdiRecordDraws(std::uint32_t type);

} // namespace emf::plus
