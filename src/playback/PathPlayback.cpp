// Path records: a path is recorded between BeginPath and EndPath by the drawing records, then
// filled, stroked or made the clip region. A finished path is consumed by the record that
// uses it; after that there is no path until the next BeginPath.

#include "metafile/StateRecords.h"
#include "playback/ClipArea.h"
#include "playback/Drawing.h"
#include "playback/FillPlacement.h"
#include "playback/PenStyle.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

#include <QPainterPathStroker>

namespace emf::paths {

namespace {

// The finished path, taken out of the context; nothing while one is still being recorded.
std::optional<QPainterPath> takeClosedPath(RecordPlayer& p)
{
    PathState& path = p.dc().path;
    if (path.recording || !path.closed)
        return std::nullopt;
    QPainterPath output = std::move(path.output);
    path = PathState{};
    return output;
}

Qt::FillRule fillRule(const RecordPlayer& p)
{
    return p.dc().polyFillMode == mode::kWinding ? Qt::WindingFill : Qt::OddEvenFill;
}

// The finished path, when there is one and no record has used it yet.
QPainterPath* closedPath(RecordPlayer& p)
{
    PathState& path = p.dc().path;
    return !path.recording && path.closed ? &path.output : nullptr;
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
    if (path.recording && !path.output.isEmpty()) {
        path.output.closeSubpath();
        path.figureOpen = false;
    }
    return true;
}

bool abortPath(RecordPlayer& p, const Record&)
{
    p.dc().path = PathState{};
    return true;
}

bool fillPath(RecordPlayer& p, const Record&)
{
    // Open figures are closed by the fill.
    if (auto output = takeClosedPath(p)) {
        output->setFillRule(fillRule(p));
        fillOutputPath(p, placedForFill(*output));
    }
    return true;
}

bool strokePath(RecordPlayer& p, const Record&)
{
    if (auto output = takeClosedPath(p))
        strokeOutputPath(p, *output);
    return true;
}

bool strokeAndFillPath(RecordPlayer& p, const Record&)
{
    // Filled and stroked as one figure: under a ROP2 mode every pixel changes once.
    if (auto output = takeClosedPath(p))
        drawOutputFigure(p, placedForFill(*output), *output, Paint::FillAndStroke);
    return true;
}

bool flattenPath(RecordPlayer& p, const Record&)
{
    if (QPainterPath* path = closedPath(p)) {
        QPainterPath flat;
        for (const QPolygonF& polygon : path->toSubpathPolygons())
            flat.addPolygon(polygon);
        *path = flat;
    }
    return true;
}

bool widenPath(RecordPlayer& p, const Record&)
{
    QPainterPath* path = closedPath(p);
    if (!path)
        return true;
    // The area the current pen would paint, as a path of its own: outlines that a fill covers
    // the way the stroke would, whatever the fill mode, half the pen's width either side of the
    // figure's vertices (the fill then lights the pixels GDI's would, see placedForFill). Only a
    // pen wider than a pixel widens.
    const StrokeStyle stroke = currentStroke(p);
    if (!stroke.draws() || stroke.pen.isCosmetic())
        return true;
    QPainterPathStroker stroker(stroke.pen);
    stroker.setWidth(stroke.width);
    *path = stroker.createStroke(*path).simplified();
    return true;
}

bool selectClipPath(RecordPlayer& p, const Record& r)
{
    const auto mode = readU32Record(r);
    if (!mode)
        return false;
    if (*mode < 1 || *mode > 5)
        return false;
    auto output = takeClosedPath(p);
    if (!output)
        return true;
    output->setFillRule(fillRule(p));
    p.dc().clip.combine(regionFromPath(*output, p.clipReach()), static_cast<RegionMode>(*mode), p.surfacePixels());
    p.clipChanged();
    return true;
}

} // namespace emf::paths
