#pragma once

#include "metafile/plus/Region.h"

#include <QPainterPath>
#include <QRectF>
#include <QRegion>

namespace emf::plus {

class PlusPlayer;

// The output pixels a region object covers under the current world transform, its combine
// tree worked out on whole pixels as GDI+ keeps regions on its device.
QRegion regionPixels(const PlusPlayer& p, const Region& region);

// The pixels of a figure in world units (a clip path, a rectangle).
QRegion figurePixels(const PlusPlayer& p, const QPainterPath& world);
QRegion rectPixels(const PlusPlayer& p, const QRectF& world);

// Everything, as far as any drawing can reach: the infinite region.
QRegion everywhere(const PlusPlayer& p);

} // namespace emf::plus
