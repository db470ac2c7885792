#pragma once

// Metafile images: a whole EMF file inside a page (a chart pasted into a document), drawn by
// the same players as the page; like GDI+, through its EMF+ records when it has them.

#include "metafile/Metafile.h"
#include "metafile/plus/Image.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace emf::plus {

class PlusPlayer;

// The metafile of an image; nothing for WMF and for bytes that are not an EMF file.
std::optional<Metafile> openMetafileImage(const MetafileImage& image);

// The picture frame of a metafile image in image pixels, the unit an image's source rectangle
// is given in: the frame measured at the resolution the metafile was recorded at.
QRectF metafileImageBounds(const Metafile& metafile);

// Draws the part of a metafile image inside source (image pixels) through imageToOutput,
// inside the player's clip.
void drawMetafileImage(PlusPlayer& p, const Metafile& metafile, const QRectF& source, const QTransform& imageToOutput);

// A metafile image drawn at its own size into pixels (for texture brushes); null when it is
// not an EMF file.
QImage renderMetafileImage(PlusPlayer& p, const MetafileImage& image);

} // namespace emf::plus
