#pragma once

// The picture a page preview shows, drawn the same way wherever a page is previewed: by the
// viewer's window, by the command-line renderer and by the tests that compare the two.

#include "playback/Player.h"

#include <QImage>
#include <QSize>

namespace emf {

class Metafile;

// Makes `bitmap` a white RGB32 page of `size` device-independent pixels at `ratio` device
// pixels each (reallocated only when its pixel size or format differs: a caller that keeps the
// bitmap, unshared, between plays of one size draws into the same memory), then plays `page` into
// it, when there is one: the picture frame stretched over the whole bitmap, a landscape page
// over its top half with the lower half left white, nothing drawn outside. The page is played
// at the bitmap's real pixel size, so that text, bitmaps and patterns are as sharp on a
// high-density screen as lines are; the bitmap then carries `ratio` as its device pixel ratio.
// The picture is the one the viewer shows unless `picture` asks for another.
PlaybackStats drawPreview(QImage& bitmap, QSize size, qreal ratio, const Metafile* page, bool landscape,
                          Picture picture = Picture::Preview);

// Whether `bitmap` already has the pixel size and ratio drawPreview gives it for `size` at
// `ratio`: a redraw would draw the same picture again.
bool previewHasSize(const QImage& bitmap, QSize size, qreal ratio);

} // namespace emf
