#include "playback/text/TextPainter.h"

#include "CoverageMask.h"
#include "GlyphCoverage.h"
#include "OutlineGlyphs.h"
#include "playback/geometry/OutputGeometry.h"
#include "playback/geometry/PageImage.h"
#include "playback/geometry/RasterizerFeed.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace emf {

namespace {

// Below this em size in output pixels glyphs are not drawn at all.
constexpr double kSmallestPixelSize = 0.5;
// Larger glyphs are drawn at this size and scaled by the painter.
constexpr double kLargestPixelSize = 2048;
// A glyph transform this close to the identity is drawn untransformed, on Qt's fastest path.
constexpr double kIdentityTolerance = 2e-3;

// Qt 6.4's FreeType engine crashes drawing glyph images stretched a thousandfold (a pixel tall
// and thousands wide), and very large ones cost their area in memory: glyphs whose shape
// transform stretches more than this are filled as outlines instead.
constexpr double kMaxGlyphStretch = 64;

bool drawsAsOutlines(const QTransform& shape)
{
    const double sx = std::hypot(shape.m11(), shape.m12());
    const double sy = std::hypot(shape.m21(), shape.m22());
    return std::max(sx, sy) > kMaxGlyphStretch || std::min(sx, sy) < 1 / kMaxGlyphStretch;
}

// The glyphs' outlines through the shape transform, cut when they reach far off the surface.
// The painter's device as a rectangle, or bounds without one.
QRectF surfaceOf(const QPainter& painter, const QRectF& bounds)
{
    const QPaintDevice* device = painter.device();
    return device ? QRectF(0, 0, device->width(), device->height()) : bounds;
}

void fillOutlines(QPainter& painter, const QRawFont& font, const QList<quint32>& indexes,
                  const QList<QPointF>& positions, const QTransform& shape, const QColor& color)
{
    QPainterPath output = runOutline(font, indexes, positions, shape);
    const QRectF surface = surfaceOf(painter, output.controlPointRect());
    if (!withinRasterLimits(output.controlPointRect(), surface))
        output = cutForFill(output, cuttingBox(surface, 0));
    painter.setTransform(QTransform());
    painter.fillPath(output, color);
    painter.setTransform(shape);
}

QPointF rounded(QPointF p) { return QPointF(std::round(p.x()), std::round(p.y())); }

// A turn by a multiple of 90 degrees: the run's box on the output stays as tight as the run.
bool isQuarterTurn(const QTransform& t)
{
    const bool turn = std::abs(t.m11() - t.m22()) < kIdentityTolerance && std::abs(t.m12() + t.m21()) < kIdentityTolerance
        && std::abs(t.determinant() - 1) < kIdentityTolerance;
    return turn && (std::abs(t.m11()) < kIdentityTolerance || std::abs(t.m12()) < kIdentityTolerance);
}

bool nearIdentity(const QTransform& t)
{
    return std::abs(t.m11() - 1) < kIdentityTolerance && std::abs(t.m22() - 1) < kIdentityTolerance
        && std::abs(t.m12()) < kIdentityTolerance && std::abs(t.m21()) < kIdentityTolerance;
}

// How a face is drawn at this size: as its 'gasp' table asks. Hinting fits the outlines to
// the pixel grid at the em size; drawn through a turn or a stretch the fitted shapes land off
// the grid, so grey glyphs are hinted only where they stand upright at their own proportions
// (aliased ones always are: their stems must stay whole pixels).
GlyphRendering renderingFor(const Face& face, double emSize, const QTransform& shape)
{
    GlyphRendering rendering = face.renderingAt(int(std::lround(std::min(emSize, kLargestPixelSize))));
    if (rendering.grey && !shape.isIdentity())
        rendering.hinted = false;
    return rendering;
}

// Whether a polygon is a rectangle with its sides along the axes.
bool alongTheAxes(const QPolygonF& area)
{
    const qsizetype corners = area.size() == 5 && area.front() == area.back() ? 4 : area.size();
    if (corners != 4)
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        const QPointF& a = area[i];
        const QPointF& b = area[(i + 1) % 4];
        if (a.x() != b.x() && a.y() != b.y())
            return false;
    }
    return true;
}

// Stores an opaque colour into the pixels of the painter's page, when nothing lies between:
// no clip, source-over onto a 32-bit page. Qt's fillRect sets up its span functions for each
// rectangle, more than a small box's pixels cost.
bool storeOpaque(QPainter& painter, const QRect& pixels, const QColor& color)
{
    QImage* page = color.alpha() == 255 && !painter.hasClipping() ? blendablePage(painter) : nullptr;
    if (!page)
        return false;
    const QRgb value = color.rgba();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        storePixels(pageRow(*page, y) + pixels.left(), pixels.width(), value);
    return true;
}

// The whole pixels an upright rectangle covers, cut to the surface; nothing when its corners
// are not all on whole pixels.
std::optional<QRect> wholePixels(const QPainter& painter, const QRectF& bounds)
{
    const auto whole = [](double v) { return std::isfinite(v) && v == std::floor(v); };
    if (!whole(bounds.left()) || !whole(bounds.top()) || !whole(bounds.right()) || !whole(bounds.bottom()))
        return std::nullopt;
    const QRectF cut = bounds & surfaceOf(painter, bounds);
    return cut.isEmpty() ? QRect() : cut.toRect();
}

// Fills an upright rectangle on whole pixels: every pixel inside or none, stored straight into
// the page or filled by Qt as a rectangle, with no pen or brush set up and no rasterizer (a
// page of thousands of opaque boxes spent most of its time there). False, filling nothing,
// for one whose corners are not all on whole pixels.
bool fillWholePixels(QPainter& painter, const QRectF& bounds, const QColor& color)
{
    const std::optional<QRect> pixels = wholePixels(painter, bounds);
    if (!pixels)
        return false;
    if (!pixels->isEmpty() && !storeOpaque(painter, *pixels, color))
        painter.fillRect(*pixels, color);
    return true;
}

void fill(QPainter& painter, const QPolygonF& area, const QColor& color)
{
    if (area.isEmpty())
        return;
    // Opaque rectangles, and the cells of upright text at whole-pixel sizes.
    if (alongTheAxes(area) && fillWholePixels(painter, area.boundingRect(), color))
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QRectF surface = surfaceOf(painter, area.boundingRect());
    if (!withinRasterLimits(area.boundingRect(), surface)) {
        // turned far past the surface, where the rasterizer would walk the long edges for seconds
        painter.drawPolygon(cutForFill(area, cuttingBox(surface, 0)));
        return;
    }
    // Upright cells and bands are rectangles, which Qt fills fastest; turned ones go through
    // the player's rasterizer like any other figure (Qt's set-up cost a fifth of a page of
    // turned text in opaque mode).
    if (alongTheAxes(area)) {
        painter.drawPolygon(area);
        return;
    }
    std::vector<QPointF> scratch;
    fillPolygon(painter, area, Qt::OddEvenFill, scratch);
}

void paintGlyphs(QPainter& painter, const TextFrame& frame, const RunLayout& layout, RunGlyphs& glyphs,
                 const QColor& color, const std::optional<GlyphRendering>& asked)
{
    // The font is sized to the em's height on the output and the rest of the transform
    // (rotation, width scale, mirroring) goes to the painter.
    const QTransform& glyphToOutput = frame.glyphToDevice();
    const double emSize = std::hypot(glyphToOutput.m21(), glyphToOutput.m22());
    if (!std::isfinite(emSize) || emSize < kSmallestPixelSize)
        return;
    const double pixelSize = std::min(emSize, kLargestPixelSize);
    QTransform shape(glyphToOutput.m11() / pixelSize, glyphToOutput.m12() / pixelSize,
                     glyphToOutput.m21() / pixelSize, glyphToOutput.m22() / pixelSize, 0, 0);
    if (nearIdentity(shape))
        shape = QTransform();
    bool invertible = false;
    const QTransform toGlyphSpace = shape.inverted(&invertible);
    if (!invertible)
        return;

    painter.setTransform(shape);
    painter.setPen(color);
    for (std::size_t face = 0; face < glyphs.faces.size(); ++face) {
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (std::size_t i = 0; i < glyphs.glyphs.size(); ++i) {
            const MappedGlyph& g = glyphs.glyphs[i];
            if (g.face != int(face) || !g.drawn)
                continue;
            indexes.append(g.index);
            positions.append(toGlyphSpace.map(layout.origins[i]));
        }
        if (indexes.isEmpty())
            continue;
        if (drawsAsOutlines(shape)) {
            fillOutlines(painter, glyphs.faces[face]->atPixelSize(pixelSize), indexes, positions, shape, color);
            continue;
        }
        const GlyphRendering rendering = asked.value_or(renderingFor(*glyphs.faces[face], pixelSize, shape));
        if (!rendering.grey) {
            // Aliased glyphs start on whole output pixels.
            qsizetype n = 0;
            for (std::size_t i = 0; i < glyphs.glyphs.size(); ++i) {
                const MappedGlyph& g = glyphs.glyphs[i];
                if (g.face == int(face) && g.drawn)
                    positions[n++] = toGlyphSpace.map(rounded(layout.origins[i]));
            }
        }
        QGlyphRun run;
        run.setRawFont(glyphs.faces[face]->atPixelSize(rendering.hinted ? std::round(pixelSize) : pixelSize, rendering));
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        // Grey glyphs, upright or turned by quarter turns, take GDI's lighter coverage.
        // Stretched, sheared or mirrored ones keep the plain blend (the curve made condensed
        // text lighter than the reference draws it); so do other turns, whose mask would be
        // the run's whole slanted bounding box for a few tenths of a point of overlap.
        if (rendering.grey && (shape.isIdentity() || isQuarterTurn(shape))) {
            drawGlyphRunWithCurve(painter, run, shape, color, greyTextCurve());
            painter.setTransform(shape);
            continue;
        }
        // Stretched or mirrored glyphs too large for Qt's glyph cache: Qt would fill their
        // outlines at every draw, the mask takes them from the coverage cache, blended as Qt
        // blends them.
        if (rendering.grey && shape.type() <= QTransform::TxScale && drawsFromOutlines(run, shape)) {
            drawGlyphRunWithCurve(painter, run, shape, color, linearCoverage());
            painter.setTransform(shape);
            continue;
        }
        // Other grey glyphs too large for Qt's glyph cache (turned, or too large even for the
        // coverage cache): Qt fills the run's outline at every draw, in bands of rows, walking
        // the whole outline again for each; the player's rasterizer fills it in one pass,
        // blended as Qt blends it.
        if (rendering.grey && qtFillsOutlines(run, shape)) {
            painter.setTransform(QTransform());
            fillRunOutline(painter, runOutline(run, shape), color);
            painter.setTransform(shape);
            continue;
        }
        painter.setRenderHint(QPainter::Antialiasing, rendering.grey);
        // Aliased glyphs too large for Qt's glyph cache likewise: Qt would fill their outlines
        // at every draw (most of the time of a page of large aliased text at 300 dpi).
        if (!rendering.grey && shape.type() <= QTransform::TxScale && drawsFromOutlines(run, shape))
            drawGlyphRunWithCurve(painter, run, shape, color, linearCoverage(), GlyphEdges::Aliased);
        else
            painter.drawGlyphRun(QPointF(), run);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setTransform(shape);
    }
    painter.setTransform(QTransform());
}

} // namespace

void paintRun(QPainter& painter, const TextFrame& frame, const RunLayout& layout, RunGlyphs& glyphs,
              const TextPaint& paint)
{
    painter.setTransform(QTransform());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const bool clipped = paint.clipArea.has_value();
    if (clipped) {
        painter.save();
        QPainterPath area;
        area.addPolygon(*paint.clipArea);
        area.closeSubpath();
        painter.setClipPath(area, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (paint.opaqueArea)
        fill(painter, *paint.opaqueArea, paint.background);
    if (paint.opaqueCells && !glyphs.glyphs.empty())
        fill(painter, layout.cell, paint.background);
    if (frame.isValid() && !glyphs.glyphs.empty()) {
        paintGlyphs(painter, frame, layout, glyphs, paint.text, paint.rendering);
        fill(painter, layout.underline, paint.text);
        fill(painter, layout.strikeout, paint.text);
    }
    if (clipped)
        painter.restore();
}

void paintOpaqueArea(QPainter& painter, const TextPaint& paint)
{
    if (!paint.opaqueArea)
        return;
    painter.setTransform(QTransform());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    fill(painter, *paint.opaqueArea, paint.background);
}

void paintOpaqueRectangle(QPainter& painter, const QRectF& area, const QColor& background)
{
    // Each of the painter's setters tells its engine of the change, changed or not: a page of
    // thousands of boxes sets only what differs.
    if (!painter.transform().isIdentity())
        painter.setTransform(QTransform());
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!painter.testRenderHint(QPainter::Antialiasing))
        painter.setRenderHint(QPainter::Antialiasing, true);
    if (!fillWholePixels(painter, area, background))
        fill(painter, QPolygonF(area), background);
}

QPainterPath runOutline(const TextFrame& frame, const RunLayout& layout, const RunGlyphs& glyphs)
{
    QPainterPath outline;
    if (!frame.isValid())
        return outline;
    const QTransform& shape = frame.glyphToDevice();
    for (std::size_t i = 0; i < glyphs.glyphs.size(); ++i) {
        const MappedGlyph& g = glyphs.glyphs[i];
        if (!g.drawn)
            continue;
        const QPointF at = layout.origins[i];
        const QTransform place(shape.m11(), shape.m12(), shape.m21(), shape.m22(), at.x(), at.y());
        outline.addPath(place.map(glyphs.faces[std::size_t(g.face)]->outline(g.index)));
    }
    const auto addBand = [&](const QPolygonF& band) {
        if (!band.isEmpty()) {
            outline.addPolygon(band);
            outline.closeSubpath();
        }
    };
    addBand(layout.underline);
    addBand(layout.strikeout);
    return outline;
}

} // namespace emf
