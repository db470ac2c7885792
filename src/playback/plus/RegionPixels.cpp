/*
 * Turns region objects, rectangles and figures given in world units into regions of whole output
 * pixels. A region object is walked recursively from its root: leaves go through the player's
 * worldToPixels() transform, and inner nodes merge the results of their two children with
 * combined(). Rectangles, figures and the infinite region are all bounded by the player's
 * clipReach(). Merging draws on a work budget the whole page shares, so how exact one result is
 * depends on what was combined before it.
 */
#include "RegionPixels.h"

#include "Conversions.h"
#include "Figures.h"
#include "PlusPlayer.h"
#include "playback/state/ClipArea.h"

namespace emf::plus {

namespace {

// An index outside the node list yields an empty region, so a Union with a missing child keeps its
// other side and an And comes out empty.
QRegion nodePixels(PlusPlayer& p, const Region& region, int index)
{
    if (index < 0 || std::size_t(index) >= region.nodes.size())
        return QRegion();
    const RegionNode& node = region.nodes[std::size_t(index)];
    switch (node.type) {
    case RegionNodeType::Rect: return rectPixels(p, toQRectF(node.rect));
    case RegionNodeType::Path: return figurePixels(p, pathFigure(node.path));
    case RegionNodeType::Empty: return QRegion();
    case RegionNodeType::Infinite: return everywhere(p);
    default: break;
    }
    const QRegion left = nodePixels(p, region, node.left);
    const QRegion right = nodePixels(p, region, node.right);
    switch (node.type) {
    case RegionNodeType::And: return combined(p, left, right, RegionOp::Intersect);
    case RegionNodeType::Union: return combined(p, left, right, RegionOp::Union);
    case RegionNodeType::Xor: return combined(p, left, right, RegionOp::Xor);
    case RegionNodeType::Exclude: return combined(p, left, right, RegionOp::Exclude);
    case RegionNodeType::Complement: return combined(p, left, right, RegionOp::Complement);
    default: return QRegion();
    }
}

} // namespace

QRegion combined(PlusPlayer& p, const QRegion& a, const QRegion& b, RegionOp op)
{
    // Combining 300 rectangles with 200 charges 500, before the exact or bounding form is chosen.
    // The total is not reset here, so later combinations stay on bounding rectangles.
    const bool exact = p.spendRegionWork(std::int64_t(a.rectCount()) + b.rectCount());
    const QRegion x = exact ? a : QRegion(a.boundingRect());
    const QRegion y = exact ? b : QRegion(b.boundingRect());
    switch (op) {
    case RegionOp::Intersect: return x.intersected(y);
    case RegionOp::Union: return x.united(y);
    case RegionOp::Xor: return x.xored(y);
    case RegionOp::Exclude: return x.subtracted(y);
    case RegionOp::Complement: return y.subtracted(x);
    }
    return QRegion();
}

QRegion everywhere(const PlusPlayer& p)
{
    return QRegion(p.clipReach());
}

QRegion rectPixels(const PlusPlayer& p, const QRectF& world)
{
    const QTransform& t = p.worldToPixels();
    // Without rotation or shear, two opposite corners settle the mapped rectangle. Otherwise it
    // becomes a slanted figure and has to go through a path.
    if (t.m12() == 0 && t.m21() == 0)
        return regionFromRect(t.map(world.topLeft()), t.map(world.bottomRight()), p.clipReach());
    QPainterPath path;
    path.addRect(world);
    return figurePixels(p, path);
}

QRegion figurePixels(const PlusPlayer& p, const QPainterPath& world)
{
    return regionFromPath(p.worldToPixels().map(world), p.clipReach());
}

QRegion regionPixels(PlusPlayer& p, const Region& region)
{
    if (region.nodes.empty())
        return QRegion();
    return nodePixels(p, region, 0);
}

} // namespace emf::plus
