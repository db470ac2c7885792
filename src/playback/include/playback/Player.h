#pragma once

#include "playback/base/Playback.h"

#include <QRectF>

#include <chrono>

class QPainter;

namespace emf {

class Metafile;

// Plays a metafile onto a painter: the picture frame is stretched onto the destination
// rectangle, each axis on its own, as GDI's PlayEnhMetaFile does. The painter is left as it
// was given. Malformed records are skipped, never read past. Playback stops once it has taken
// timeLimit (a metafile played inside another's picture stops with the outer one as well).
PlaybackStats play(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                   Picture picture = Picture::Preview, std::chrono::milliseconds timeLimit = kPlaybackTimeLimit);

} // namespace emf
