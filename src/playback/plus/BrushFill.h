#pragma once

// Filling with EMF+ brushes: solid colours, hatches, linear and path gradients, textures.

#include "metafile/plus/Brush.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QTransform>

namespace emf::plus {

class PlusPlayer;

// Fills a figure in output pixels with the brush of a record (an inline colour or an object;
// a missing object fills nothing), on a painter beginDrawing() prepared.
void fillOutput(PlusPlayer& p, const QPainterPath& output, const BrushRef& brush);
void fillOutput(PlusPlayer& p, const QPainterPath& output, const Brush& brush, const QImage* texture);

// A brush as a QBrush for painting in output pixels (pens and text). A path gradient, which
// no QBrush draws, gives its centre colour.
QBrush qBrushFor(PlusPlayer& p, const Brush& brush, const QImage* texture);

// The pixels of a texture brush's image, decoded (a metafile drawn at its own size).
QImage textureImage(const TextureBrush& brush);

// The colour a brush mostly paints (text and stroke colour when a plain colour is needed).
QColor mainColor(const Brush& brush);

} // namespace emf::plus
