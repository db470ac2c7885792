// Shapes: rectangles, polygons, lines, ellipses, pies and arcs, paths, regions, curves and
// Béziers, filled with a brush or stroked with a pen.

#include "BrushFill.h"
#include "Conversions.h"
#include "Figures.h"
#include "PenStroke.h"
#include "PlusHandlers.h"
#include "PlusPlayer.h"
#include "RegionPixels.h"
#include "metafile/plus/DrawingRecords.h"
#include "playback/geometry/OutputGeometry.h"

namespace emf::plus::shapes {

namespace {

// The path is taken by value because the fill rule is set on it. Filling works on the figure
// mapped to output pixels, whereas stroke() passes its figure on in world units.
void fill(PlusPlayer& p, QPainterPath world, const BrushRef& brush, Qt::FillRule rule = Qt::OddEvenFill)
{
    world.setFillRule(rule);
    QPainterPath output = p.worldToOutput().map(world);
    // A figure reaching too far out for the rasterizer is cut to a box around the surface first.
    // The test uses the control points' rectangle, which encloses the curves. The cut path is a
    // new one, so it is given the fill rule again.
    if (!withinRasterLimits(output.controlPointRect(), p.surface())) {
        output = cutForFill(output, cuttingBox(p.surface(), 0));
        output.setFillRule(rule);
    }
    // The output path is already in pixels, so the painter needs the identity transform and
    // current clip that beginDrawing() sets; it has to run before fillOutput().
    p.beginDrawing();
    fillOutput(p, output, brush);
}

// The figure stays in world units, since strokeFigure() takes it together with the pen's id and
// the player that holds the transforms.
void stroke(PlusPlayer& p, const QPainterPath& world, std::uint32_t penId)
{
    p.beginDrawing();
    strokeFigure(p, world, penId);
}

QPainterPath rectsFigure(const std::vector<RectF>& rects)
{
    QPainterPath figure;
    for (const RectF& r : rects)
        figure.addRect(toQRectF(r));
    return figure;
}

QPainterPath ellipseFigure(const RectF& rect)
{
    QPainterPath figure;
    figure.addEllipse(toQRectF(rect));
    return figure;
}

} // namespace

// Fills the whole surface in output pixels, which works because beginDrawing() has put the
// identity transform in place. The clip still applies, so a clear under a clip changes just the
// pixels inside it.
WellFormed clear(PlusPlayer& p, const PlusRecord& r)
{
    return with(readClear(r), [&](const ClearRecord& c) {
        p.beginDrawing();
        QPainter& painter = p.painter();
        // The colour replaces what the clip lets through, alpha and all, where the page has
        // alpha (see copiesSource).
        const auto mode = painter.compositionMode();
        // With Source, a colour of alpha 0 makes the pixels transparent. On a page without alpha
        // the mode chosen by beginDrawing() stays.
        if (p.pageHasAlpha())
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(p.surface(), toQColor(c.color));
        // Put back so that Source does not leak into whatever is painted next.
        painter.setCompositionMode(mode);
    });
}

WellFormed fillRects(PlusPlayer& p, const PlusRecord& r)
{
    return with(readFillRects(r), [&](const FillRectsRecord& f) {
        // Winding keeps overlaps filled: where two rectangles running the same way round overlap,
        // the count is 2, which is inside, while the odd-even default would leave a hole there.
        fill(p, rectsFigure(f.rects), f.brush, Qt::WindingFill);
    });
}

WellFormed drawRects(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawRects(r), [&](const DrawRectsRecord& d) { stroke(p, rectsFigure(d.rects), d.penId); });
}

WellFormed fillPolygon(PlusPlayer& p, const PlusRecord& r)
{
    return with(readFillPolygon(r), [&](const FillPolygonRecord& f) {
        // Closed whatever the record holds, and filled odd-even, so the middle of a five-pointed
        // star drawn in one stroke stays empty.
        fill(p, polygonFigure(f.points, true), f.brush);
    });
}

WellFormed drawLines(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawLines(r), [&](const DrawLinesRecord& d) {
        // The record's closed flag decides whether the last point is joined back to the first.
        stroke(p, polygonFigure(d.points, d.closed), d.penId);
    });
}

WellFormed fillEllipse(PlusPlayer& p, const PlusRecord& r)
{
    return with(readFillEllipse(r), [&](const FillEllipseRecord& f) { fill(p, ellipseFigure(f.rect), f.brush); });
}

WellFormed drawEllipse(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawEllipse(r), [&](const DrawEllipseRecord& d) { stroke(p, ellipseFigure(d.rect), d.penId); });
}

WellFormed fillPie(PlusPlayer& p, const PlusRecord& r)
{
    return with(readFillPie(r), [&](const FillPieRecord& f) {
        fill(p, pieFigure(toQRectF(f.rect), f.startAngle, f.sweepAngle), f.brush);
    });
}

WellFormed drawPie(PlusPlayer& p, const PlusRecord& r)
{
    // Pies and arcs share one record layout, so the arc reader serves here too; just the figure
    // built from the rectangle and angles differs.
    return with(readDrawArc(r), [&](const DrawArcRecord& d) {
        stroke(p, pieFigure(toQRectF(d.rect), d.startAngle, d.sweepAngle), d.penId);
    });
}

WellFormed drawArc(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawArc(r), [&](const DrawArcRecord& d) {
        stroke(p, arcFigure(toQRectF(d.rect), d.startAngle, d.sweepAngle), d.penId);
    });
}

WellFormed fillRegion(PlusPlayer& p, const PlusRecord& r)
{
    return with(readFillRegion(r), [&](const FillObjectRecord& f) {
        // An id that yields no Region draws nothing. The lookup happens when the record is played,
        // so it finds the object the table holds at that moment.
        const Region* region = p.objects().get<Region>(f.objectId);
        if (!region)
            return;
        // Regions are whole pixels: filled as they are, at the pixel grid.
        QPainterPath output;
        // Bypasses fill(), because regionPixels() has already applied the world transform, without
        // the half-pixel shift. An infinite region extends as far as clipReach(), so it is cut to
        // the surface before its rectangles become a path.
        output.addRegion(regionPixels(p, *region).intersected(p.surfacePixels()));
        p.beginDrawing();
        fillOutput(p, output, f.brush);
    });
}

WellFormed fillPath(PlusPlayer& p, const PlusRecord& r)
{
    return with(readFillPath(r), [&](const FillObjectRecord& f) {
        // As with regions, an id without a Path leaves the page untouched.
        if (const Path* path = p.objects().get<Path>(f.objectId))
            fill(p, pathFigure(*path), f.brush);
    });
}

WellFormed drawPath(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawPath(r), [&](const DrawPathRecord& d) {
        if (const Path* path = p.objects().get<Path>(d.pathId))
            stroke(p, pathFigure(*path), d.penId);
    });
}

WellFormed fillClosedCurve(PlusPlayer& p, const PlusRecord& r)
{
    return with(readFillClosedCurve(r), [&](const FillClosedCurveRecord& f) {
        // The fill rule comes from the record here, unlike for polygons and paths, which take the
        // odd-even default of fill().
        fill(p, closedCurveFigure(f.points, f.tension), f.brush, f.winding ? Qt::WindingFill : Qt::OddEvenFill);
    });
}

WellFormed drawClosedCurve(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawClosedCurve(r), [&](const DrawClosedCurveRecord& d) {
        stroke(p, closedCurveFigure(d.points, d.tension), d.penId);
    });
}

WellFormed drawCurve(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawCurve(r), [&](const DrawCurveRecord& d) {
        // Offset and segments are handed over with the full list of points, so that curveFigure()
        // can choose the stretch to draw while still seeing the neighbouring points.
        stroke(p, curveFigure(d.points, d.tension, d.offset, d.segments), d.penId);
    });
}

WellFormed drawBeziers(PlusPlayer& p, const PlusRecord& r)
{
    return with(readDrawBeziers(r), [&](const DrawBeziersRecord& d) { stroke(p, bezierFigure(d.points), d.penId); });
}

} // namespace emf::plus::shapes
