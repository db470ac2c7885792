#include "playback/geometry/RasterizerFeed.h"

#include "CoverageFill.h"
#include "RowSlabs.h"
#include "ShortEdges.h"
#include "playback/geometry/OutputGeometry.h"

#include <QPainterPathStroker>

#include <optional>

namespace emf {

namespace {

// The antialiasing rasterizer walks whole edges in every band of rows (ShortEdges.h); the
// aliased one, which ROP2 layers use, takes edges as they are, its pixels being decided by
// the edges' own slopes.
bool cutsEdges(const QPainter& painter)
{
    return painter.testRenderHint(QPainter::Antialiasing);
}

void fillPiece(QPainter& painter, const QPainterPath& piece)
{
    painter.drawPath(cutsEdges(painter) ? withShortEdges(piece) : piece);
}

// Pens Qt strokes by filling their outline with the antialiasing rasterizer: wider than a
// pixel (thinner ones take its cosmetic line drawer), in output pixels.
bool strokesWithOutline(const QPainter& painter)
{
    const QPen& pen = painter.pen();
    return painter.testRenderHint(QPainter::Antialiasing) && !pen.isCosmetic() && pen.widthF() > 1.0
        && painter.transform().isIdentity();
}

// Those whose outline fills exactly as Qt's own: solid lines in one colour.
bool strokesAsOutline(const QPainter& painter)
{
    const QPen& pen = painter.pen();
    return strokesWithOutline(painter) && pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern;
}

// Those in one colour, and dashed ones along a figure on the device: Qt's stroker builds
// their outline as Qt's own stroke does, but for the dashes of a figure that reaches off the
// device, which Qt's stroke lays out only as far as the device.
bool strokesInOneColour(const QPainter& painter, const QRectF& figureBounds)
{
    const QPen& pen = painter.pen();
    if (!strokesWithOutline(painter) || pen.brush().style() != Qt::SolidPattern)
        return false;
    if (pen.style() == Qt::SolidLine)
        return true;
    const QPaintDevice* device = painter.device();
    const double reach = pen.widthF();
    return device
        && QRectF(0, 0, device->width(), device->height()).contains(figureBounds.adjusted(-reach, -reach, reach, reach));
}

bool severalFigures(const QPainterPath& path)
{
    for (int i = 1; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            return true;
    return false;
}

bool hasCurves(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isCurveTo())
            return true;
    return false;
}

// Runs fill() with the pen's brush as the brush and no pen: the pen's outline is filled.
template <typename Fill>
void fillWithPen(QPainter& painter, Fill fill)
{
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.brush());
    fill();
    painter.setPen(pen);
    painter.setBrush(brush);
}

// Whether a figure reaches over more rows than the antialiasing rasterizer's band (see
// strokeWithShortEdges).
bool tallerThanBand(double height)
{
    return height > double(kMaxEdgeRows);
}

// A lone straight line under a pen wider than a pixel, with square or flat caps or dashes: Qt
// scans it with a line drawer of its own that starts from the clip's top row, so the same
// line comes out a rounding different where the clip starts elsewhere (a painter clipped to a
// band of the page). Any other figure it strokes by filling the pen's outline, which fills
// the same under any clip.
bool qtScansAsLine(const QPainter& painter, const QPainterPath& figure, const QPen& pen)
{
    if (figure.elementCount() != 2 || !figure.elementAt(1).isLineTo() || pen.style() == Qt::NoPen
        || pen.isCosmetic())
        return false;
    if (pen.style() == Qt::SolidLine && pen.capStyle() == Qt::RoundCap)
        return false;
    return pen.widthF() * std::sqrt(std::abs(painter.transform().determinant())) > 1.0;
}

// Fills the outline of a solid line with our rasterizer: its few edges cost it little, where
// Qt's sets up as much for them as for a page. Dashes stay with Qt's fill, whose grid places
// their ends as its own stroke does.
bool fillLineOutline(QPainter& painter, const QPainterPath& outline, const QPen& pen)
{
    return pen.style() == Qt::SolidLine && fillSolid(painter, outline, pen.brush());
}

void drawStroke(QPainter& painter, const QPainterPath& figure)
{
    if (!qtScansAsLine(painter, figure, painter.pen())) {
        painter.drawPath(figure);
        return;
    }
    const QPainterPath outline = QPainterPathStroker(painter.pen()).createStroke(figure);
    if (!fillLineOutline(painter, outline, painter.pen()))
        fillWithPen(painter, [&] { painter.drawPath(outline); });
}

} // namespace

void strokeWithPen(QPainter& painter, const QPainterPath& figure, const QPen& pen)
{
    if (!qtScansAsLine(painter, figure, pen)) {
        painter.strokePath(figure, pen);
        return;
    }
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(figure);
    if (!fillLineOutline(painter, outline, pen))
        painter.fillPath(outline, pen.brush());
}

void fillFigure(QPainter& painter, const QPainterPath& figure)
{
    if (fillBrushed(painter, figure, painter.brush()) || fillWithCoverage(painter, figure, painter.brush()))
        return;
    const std::vector<QPainterPath> slabs = rowSlabs(figure);
    if (slabs.empty()) {
        fillPiece(painter, figure);
        return;
    }
    for (const QPainterPath& slab : slabs)
        fillPiece(painter, slab);
}

void fillWithColor(QPainter& painter, const QPainterPath& figure, const QColor& color)
{
    if (!fillSolid(painter, figure, color))
        painter.fillPath(figure, color);
}

void fillWithBrush(QPainter& painter, const QPainterPath& figure, const QBrush& brush)
{
    if (!fillBrushed(painter, figure, brush))
        painter.fillPath(figure, brush);
}

void fillPolygon(QPainter& painter, std::span<const QPointF> vertices, Qt::FillRule rule,
                 std::vector<QPointF>& scratch)
{
    if (fillBrushed(painter, vertices, rule, painter.brush()) || fillWithCoverage(painter, vertices, rule, painter.brush()))
        return;
    const std::span<const QPointF> drawn = cutsEdges(painter) ? withShortEdges(vertices, scratch) : vertices;
    painter.drawPolygon(drawn.data(), int(drawn.size()), rule);
}

namespace {

// Strokes a figure that makes a heavy outline as strokeFigure says; false when the figure
// is left to draw. outline: the pen's outline, once it was made.
bool strokeHeavyFigure(QPainter& painter, const QPainterPath& figure, std::optional<QPainterPath>& outline)
{
    // Dashes, many figures or a long one make an outline of many edges: one heavy enough is
    // filled through a coverage mask, a solid one in row slabs. (A dash's outline takes a
    // couple of dozen elements.)
    const bool asOutline = strokesAsOutline(painter);
    const double dashes = dashesAlong(painter.pen(), figure);
    const double outlineElements = dashes > 0 ? 24 * dashes : 2.0 * figure.elementCount();
    if (!strokesWithOutline(painter)
        || !((asOutline && severalFigures(figure)) || heavyFigure(outlineElements, figure.controlPointRect())
             || heavyFigure(figure)))
        return false;
    outline = QPainterPathStroker(painter.pen()).createStroke(figure);
    if (fillWithCoverage(painter, *outline, painter.pen().brush()))
        return true;
    if (!asOutline)
        return false;
    // The slabs are filled as they are: the outline's points lie off the rasterizer's grid,
    // where cutting its edges would move them.
    const std::vector<QPainterPath> slabs = rowSlabs(*outline);
    if (slabs.empty())
        return false;
    fillWithPen(painter, [&] {
        for (const QPainterPath& slab : slabs)
            painter.drawPath(slab);
    });
    return true;
}

bool roundPen(const QPen& pen)
{
    return pen.capStyle() == Qt::RoundCap || pen.joinStyle() == Qt::RoundJoin;
}

// A clip of more than one rectangle, or of one narrower than the device. A painter clipped to
// a band of the page (all its columns, some of its rows) sees the page's clip cut to the band
// as such a clip wherever the page's clip is one, but where the band leaves a single rectangle
// of the device's width.
bool clipsToParts(const QPainter& painter)
{
    if (!painter.hasClipping())
        return false;
    const QRegion clip = painter.clipRegion();
    const QPaintDevice* device = painter.device();
    return clip.rectCount() > 1 || (device && clip.boundingRect().width() < device->width());
}

// Whether a wide pen along a figure reaches over enough rows that its outline fills faster
// through the player's rasterizer than through Qt's: a few bands of rows. Below that Qt's
// own stroke costs as little, and the round ends of a short thick line less.
bool strokesTallOutline(double figureHeight, const QPen& pen)
{
    return figureHeight + pen.widthF() > double(3 * kMaxEdgeRows);
}

// Whether a solid line's outline, however short, fills faster through the player's
// rasterizer: one without round ends or joins is a handful of straight edges, where Qt pays
// its rasterizer's whole set-up for every stroke; so is a short figure of straight lines
// (within one band of rows), where the set-up is most of the stroke's time (pages of
// thousands of small outlined shapes); and under a clip of many rectangles (a clip path, a
// region) Qt intersects each of its spans with the clip's row again.
bool strokesOntoPage(const QPainter& painter, bool shortAndStraight)
{
    return strokesAsOutline(painter)
        && (!roundPen(painter.pen()) || shortAndStraight
            || clipsToParts(painter));
}

// A wide pen's outline in one colour filled by the player's rasterizer straight into the
// page. Qt's stroke fills the same outline with its own rasterizer, walking every edge in every
// band of rows it reaches and handing the spans of a tall figure to its thread pool; the
// outline's curves (round ends and joins, curved figures) are laid as the lines Qt lays, so
// the pixels differ only by the two rasterizers' rounding. False when the pen, the figure or
// the painter is not one for it.
bool strokeOneColourOutline(QPainter& painter, const QPainterPath& figure)
{
    const QRectF bounds = figure.controlPointRect();
    const bool tall = strokesInOneColour(painter, bounds) && strokesTallOutline(bounds.height(), painter.pen());
    const bool shortAndStraight = !tallerThanBand(bounds.height()) && !hasCurves(figure);
    if (!(tall || strokesOntoPage(painter, shortAndStraight)) || !fillsSolid(painter, painter.pen().brush()))
        return false;
    const QPainterPath outline = QPainterPathStroker(painter.pen()).createStroke(figure);
    return fillSolidWithQtCurves(painter, outline, painter.pen().brush());
}

QPainterPath polylineFigure(std::span<const QPointF> vertices, bool closed)
{
    QPainterPath figure;
    figure.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
    if (closed)
        figure.closeSubpath();
    return figure;
}

} // namespace

void strokeFigure(QPainter& painter, const QPainterPath& figure)
{
    std::optional<QPainterPath> outline;
    if (!strokeHeavyFigure(painter, figure, outline))
        drawStroke(painter, figure);
}

void strokeWithShortEdges(QPainter& painter, const QPainterPath& figure)
{
    if (strokeOneColourOutline(painter, figure))
        return;
    std::optional<QPainterPath> outline;
    if (strokeHeavyFigure(painter, figure, outline))
        return;
    if (!strokesAsOutline(painter) || !tallerThanBand(figure.controlPointRect().height())) {
        drawStroke(painter, figure);
        return;
    }
    // The outline is filled by Qt's rasterizer, as Qt's own stroke fills it, with its tall
    // edges cut.
    if (!outline)
        outline = QPainterPathStroker(painter.pen()).createStroke(figure);
    fillWithPen(painter, [&] { painter.drawPath(withShortEdges(*outline)); });
}

void strokePolyline(QPainter& painter, std::span<const QPointF> vertices, bool closed)
{
    if (strokesWithOutline(painter) && !vertices.empty()) {
        const QRectF bounds = boundsOf(vertices);
        const bool tall = tallerThanBand(bounds.height());
        if (heavyFigure(vertices) || strokesOntoPage(painter, !tall) || (strokesInOneColour(painter, bounds) && tall)) {
            strokeWithShortEdges(painter, polylineFigure(vertices, closed));
            return;
        }
    }
    if (closed)
        painter.drawPolygon(vertices.data(), int(vertices.size()));
    else
        painter.drawPolyline(vertices.data(), int(vertices.size()));
}

} // namespace emf
