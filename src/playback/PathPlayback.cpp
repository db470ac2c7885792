// Path records: a path is recorded between BeginPath and EndPath by the drawing records, then
// filled, stroked or made the clip region.

#include "metafile/StateRecords.h"
#include "playback/Drawing.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

namespace emf::paths {

namespace {

// A finished path is consumed by the record that uses it.
std::optional<QPainterPath> takeClosedPath(RecordPlayer& p)
{
    PathState& path = p.dc().path;
    if (path.recording || !path.closed)
        return std::nullopt;
    QPainterPath device = std::move(path.device);
    path = PathState{};
    return device;
}

Qt::FillRule fillRule(const RecordPlayer& p)
{
    return p.dc().polyFillMode == mode::kWinding ? Qt::WindingFill : Qt::OddEvenFill;
}

} // namespace

bool beginPath(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    path = PathState{};
    path.recording = true;
    return true;
}

bool endPath(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    if (path.recording) {
        path.recording = false;
        path.closed = true;
    }
    return true;
}

bool closeFigure(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    if (path.recording)
        path.device.closeSubpath();
    return true;
}

bool abortPath(RecordPlayer& p, const Record&)
{
    p.dc().path = PathState{};
    return true;
}

bool fillPath(RecordPlayer& p, const Record&)
{
    auto device = takeClosedPath(p);
    if (!device)
        return true;
    device->setFillRule(fillRule(p));
    fillOutputPath(p, p.deviceToOutput().map(*device));
    return true;
}

bool strokePath(RecordPlayer& p, const Record&)
{
    if (auto device = takeClosedPath(p))
        strokeDevicePath(p, *device);
    return true;
}

bool strokeAndFillPath(RecordPlayer& p, const Record&)
{
    auto device = takeClosedPath(p);
    if (!device)
        return true;
    device->setFillRule(fillRule(p));
    fillOutputPath(p, p.deviceToOutput().map(*device));
    strokeDevicePath(p, *device);
    return true;
}

bool flattenPath(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    if (!path.recording && path.closed) {
        QPainterPath flat;
        for (const QPolygonF& polygon : path.device.toSubpathPolygons())
            flat.addPolygon(polygon);
        path.device = flat;
    }
    return true;
}

bool widenPath(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    if (path.recording || !path.closed)
        return true;
    // The outline the current pen would draw, as a path of its own, in device units.
    QPainterPathStroker stroker;
    const LogPen& pen = *p.dc().pen;
    const double scale = std::sqrt(std::abs(p.logicalToDevice().determinant()));
    stroker.setWidth(std::max(1.0, std::abs(double(pen.width)) * scale));
    stroker.setMiterLimit(p.dc().miterLimit);
    path.device = stroker.createStroke(path.device);
    return true;
}

bool selectClipPath(RecordPlayer& p, const Record& r)
{
    const auto mode = readU32Record(r);
    if (!mode)
        return false;
    auto device = takeClosedPath(p);
    if (!device)
        return true;
    if (*mode < 1 || *mode > 5)
        return false;
    device->setFillRule(fillRule(p));
    p.dc().clip.combine(p.deviceToOutput().map(*device), static_cast<RegionMode>(*mode), p.surface());
    p.clipChanged();
    return true;
}

} // namespace emf::paths
