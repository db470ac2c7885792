#pragma once

// How an image repeats beyond its own area, as a wrap mode says: side by side (Tile), every
// other copy mirrored across (TileFlipX), down (TileFlipY) or both, or not at all (Clamp).
// Texture brushes, path gradients drawn as a tile, and images whose source rectangle reaches
// past their edges all repeat this way.

#include "metafile/plus/Image.h"

#include <QBrush>
#include <QImage>
#include <QMargins>
#include <QTransform>

namespace emf::plus {

// The wrap mode a stored value names; values past the last one tile.
WrapMode wrapModeOf(std::int32_t value);

// A tile that repeats as the wrap mode asks when laid side by side: the image itself for
// Tile and Clamp, the image with its mirrored copies beside or below it for the flips. The
// tile keeps the image's device pixel ratio.
QImage wrappedTile(const QImage& image, WrapMode wrap);

// The image with margins of pixels around it, filled with its neighbouring copies as the wrap
// mode lays them out; no margin may be wider than the image. The result's device pixel ratio
// is 1.
QImage withWrappedMargins(const QImage& image, WrapMode wrap, const QMargins& margins);

// A brush of a tile placed by tileToOutput, one unit there to a tile pixel (or to several, for
// a tile kept at fewer pixels than the image it stands for: see its device pixel ratio).
QBrush tileBrush(QImage tile, const QTransform& tileToOutput);

} // namespace emf::plus
