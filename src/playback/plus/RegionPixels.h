#pragma once

#include "metafile/plus/Region.h"

#include <QPainterPath>
#include <QRectF>
#include <QRegion>

namespace emf::plus {

class PlusPlayer;

// The output pixels a region object covers under the current world transform, its combine
// tree worked out on whole pixels as GDI+ keeps regions on its device.
QRegion regionPixels(PlusPlayer& p, const Region& region);

// The pixels of a figure in world units (a clip path, a rectangle).
QRegion figurePixels(const PlusPlayer& p, const QPainterPath& world);
QRegion rectPixels(const PlusPlayer& p, const QRectF& world);

enum class RegionOp { Intersect, Union, Xor, Exclude, Complement };

// Two regions combined. Each combination costs the rectangles of both; once a page has spent
// what a page may (see PlusPlayer::spendRegionWork), their bounding rectangles are combined
// instead, so that a file combining clips a million times still plays in time.
QRegion combined(PlusPlayer& p, const QRegion& a, const QRegion& b, RegionOp op);

// Everything, as far as clip regions are kept (see emf::clipReach): the infinite region.
QRegion everywhere(const PlusPlayer& p);

} // namespace emf::plus
