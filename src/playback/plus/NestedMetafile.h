#pragma once

// Metafile images: a whole EMF file inside a page (a chart pasted into a document), drawn by
// the same players as the page; like GDI+, through its EMF+ records when it has them. A
// WMF picture is converted to an EMF file first.

#include "metafile/Metafile.h"
#include "metafile/plus/Image.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace emf::plus {

class PlusPlayer;

struct MetafilePicture {
    Metafile metafile;
    // The picture frame in image pixels, the unit an image's source rectangle is given in: an
    // EMF file's frame measured at the resolution it was recorded at, a WMF picture's
    // bounding box.
    QRectF bounds;
};

// The picture of an image; nothing for bytes that are neither an EMF file nor a WMF picture.
// A WMF picture without a placeable header takes drawnBounds, the source rectangle a record
// draws it from, for its size (see convertWmf).
std::optional<MetafilePicture> openMetafileImage(const MetafileImage& image, const std::optional<QRectF>& drawnBounds);

// Draws the part of a metafile image inside source (image pixels) through imageToOutput,
// inside the player's clip.
void drawMetafileImage(PlusPlayer& p, const MetafilePicture& picture, const QRectF& source,
                       const QTransform& imageToOutput);

// A metafile image drawn at its own size into pixels (for texture brushes); null when it does
// not open.
QImage renderMetafileImage(const MetafileImage& image);

// Whether a metafile image is being drawn on this thread. A page that is not one starts the
// count of the metafile images it may draw (see NestedMetafile.cpp).
bool insideMetafileImage();
void startPageOfMetafileImages();

} // namespace emf::plus
