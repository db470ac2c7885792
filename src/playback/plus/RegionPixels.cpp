#include "playback/plus/RegionPixels.h"

#include "playback/ClipArea.h"
#include "playback/plus/Conversions.h"
#include "playback/plus/Figures.h"
#include "playback/plus/PlusPlayer.h"

namespace emf::plus {

namespace {

QRegion nodePixels(const PlusPlayer& p, const Region& region, int index)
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
    case RegionNodeType::And: return left.intersected(right);
    case RegionNodeType::Union: return left.united(right);
    case RegionNodeType::Xor: return left.xored(right);
    case RegionNodeType::Exclude: return left.subtracted(right);
    case RegionNodeType::Complement: return right.subtracted(left);
    default: return QRegion();
    }
}

} // namespace

QRegion everywhere(const PlusPlayer& p)
{
    // Far past the surface, so that offsetting the clip cannot bring an edge in.
    constexpr int kMargin = 1 << 24;
    return QRegion(p.surfacePixels().adjusted(-kMargin, -kMargin, kMargin, kMargin));
}

QRegion rectPixels(const PlusPlayer& p, const QRectF& world)
{
    const QTransform& t = p.worldToPixels();
    if (t.m12() == 0 && t.m21() == 0)
        return regionFromRect(t.map(world.topLeft()), t.map(world.bottomRight()));
    QPainterPath path;
    path.addRect(world);
    return figurePixels(p, path);
}

QRegion figurePixels(const PlusPlayer& p, const QPainterPath& world)
{
    return regionFromPath(p.worldToPixels().map(world), p.surface());
}

QRegion regionPixels(const PlusPlayer& p, const Region& region)
{
    if (region.nodes.empty())
        return QRegion();
    return nodePixels(p, region, 0);
}

} // namespace emf::plus
