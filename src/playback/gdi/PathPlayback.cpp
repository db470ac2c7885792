// Path records: a path is recorded between BeginPath and EndPath by the drawing records, then
// filled, stroked or made the clip region. A finished path is consumed by the record that
// uses it; after that there is no path until the next BeginPath.

#include "Drawing.h"
#include "PenStyle.h"
#include "RecordHandlers.h"
#include "metafile/StateRecords.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/geometry/FillPlacement.h"
#include "playback/state/ClipArea.h"

#include <QPainterPathStroker>

namespace emf::paths {

namespace {

Qt::FillRule fillRule(const RecordPlayer& p)
{
    return p.dc().polyFillMode == mode::kWinding ? Qt::WindingFill : Qt::OddEvenFill;
}

// The finished path, taken out of the context with the fill rule its area takes; nothing
// while one is still being recorded.
std::optional<QPainterPath> takeClosedPath(RecordPlayer& p)
{
    PathState& path = p.dc().path;
    if (path.recording || !path.closed)
        return std::nullopt;
    QPainterPath output = std::move(path.output);
    output.setFillRule(path.widened ? Qt::WindingFill : fillRule(p));
    path = PathState{};
    return output;
}

// The finished path, when there is one and no record has used it yet.
QPainterPath* closedPath(RecordPlayer& p)
{
    PathState& path = p.dc().path;
    return !path.recording && path.closed ? &path.output : nullptr;
}

} // namespace

WellFormed beginPath(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    path = PathState{};
    path.recording = true;
    return true;
}

WellFormed endPath(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    if (path.recording) {
        path.recording = false;
        path.closed = true;
    }
    return true;
}

WellFormed closeFigure(RecordPlayer& p, const Record&)
{
    PathState& path = p.dc().path;
    if (path.recording && !path.output.isEmpty()) {
        path.output.closeSubpath();
        path.figureOpen = false;
    }
    return true;
}

WellFormed abortPath(RecordPlayer& p, const Record&)
{
    p.dc().path = PathState{};
    return true;
}

WellFormed fillPath(RecordPlayer& p, const Record&)
{
    // Open figures are closed by the fill.
    if (auto output = takeClosedPath(p))
        fillOutputPath(p, placedForFill(*output));
    return true;
}

WellFormed strokePath(RecordPlayer& p, const Record&)
{
    if (auto output = takeClosedPath(p))
        strokeOutputPath(p, *output);
    return true;
}

WellFormed strokeAndFillPath(RecordPlayer& p, const Record&)
{
    // Filled and stroked as one figure: under a ROP2 mode every pixel changes once.
    if (auto output = takeClosedPath(p))
        fillAndStrokeOutputPath(p, placedForFill(*output), *output);
    return true;
}

WellFormed flattenPath(RecordPlayer& p, const Record&)
{
    if (QPainterPath* path = closedPath(p)) {
        QPainterPath flat;
        for (const QPolygonF& polygon : path->toSubpathPolygons())
            flat.addPolygon(polygon);
        *path = flat;
    }
    return true;
}

WellFormed widenPath(RecordPlayer& p, const Record&)
{
    QPainterPath* path = closedPath(p);
    if (!path)
        return true;
    // The area the current pen would paint, as a path of its own: the stroker's outline, half
    // the pen's width either side of the figure's vertices, whose winding-rule fill covers the
    // stroke (the fill then lights the pixels GDI's would, see placedForFill). Simplifying it
    // into outlines that any fill mode fills alike would cost time quadratic in its crossings.
    // Only a pen wider than a pixel widens.
    StrokeStyle stroke = currentStroke(p);
    if (!stroke.draws() || stroke.pen.isCosmetic())
        return true;
    limitDashes(stroke, *path);
    QPainterPathStroker stroker(stroke.pen);
    stroker.setWidth(stroke.width);
    *path = stroker.createStroke(*path);
    p.dc().path.widened = true;
    return true;
}

WellFormed selectClipPath(RecordPlayer& p, const Record& r)
{
    const auto mode = readU32Record(r);
    if (!mode)
        return false;
    if (*mode < 1 || *mode > 5)
        return false;
    const auto output = takeClosedPath(p);
    if (!output)
        return true;
    p.dc().clip.combine(regionFromPath(*output, p.clipReach()), static_cast<RegionMode>(*mode), p.surfacePixels());
    p.clipChanged();
    return true;
}

} // namespace emf::paths
