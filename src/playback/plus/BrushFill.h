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

// What a texture brush repeats: its image decoded (a metafile drawn at its own size), with
// its mirrored copies beside or below it when the wrap mode flips them. Kept in the object
// table, so that a brush filling many figures mirrors its image once.
QImage textureTile(const TextureBrush& brush);

// The colour a brush mostly paints (text and stroke colour when a plain colour is needed).
QColor mainColor(const Brush& brush);

} // namespace emf::plus
