#include "GlyphCoverage.h"

#include "CoverageMask.h"
#include "MaskSurface.h"
#include "OutlineGlyphs.h"
#include "playback/geometry/FigureCoverage.h"
#include "playback/geometry/OutputGeometry.h"
#include "playback/geometry/PageImage.h"
#include "playback/geometry/RasterizerFeed.h"

#include <QImage>
#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace emf {

namespace {

// How dark black text on white comes out for a coverage of k/16 (k = 0..16), read off the
// reference's grey text (its glyphs have 17 coverage levels); the level past the last one
// seen lies between it and full ink.
constexpr double kLevelDarkness[17] = {0,    .059, .086, .118, .149, .184, .220, .259, .302,
                                       .345, .396, .451, .514, .592, .698, .85,  1};

CoverageCurve makeCurve()
{
    CoverageCurve curve{};
    for (int coverage = 0; coverage < 256; ++coverage) {
        const int level = (coverage * 16 + 127) / 255;
        curve[std::size_t(coverage)] = std::uint8_t(std::lround(kLevelDarkness[level] * 255));
    }
    return curve;
}

CoverageCurve makeLinear()
{
    CoverageCurve curve{};
    for (std::size_t coverage = 0; coverage < curve.size(); ++coverage)
        curve[coverage] = std::uint8_t(coverage);
    return curve;
}

} // namespace

const CoverageCurve& linearCoverage()
{
    static const CoverageCurve curve = makeLinear();
    return curve;
}

const CoverageCurve& greyTextCurve()
{
    static const CoverageCurve curve = makeCurve();
    return curve;
}

namespace {

// Each coverage straight to its premultiplied pixel in the text colour, a translucent one
// weighing as much less as it lets through (a page's runs share a colour or two: the table
// is kept for the last one).
const CoveragePixels& pixelsFor(const QColor& color, const CoverageCurve& curve)
{
    thread_local CoveragePixels pixelFor{};
    thread_local QRgb tableColour = 0;
    thread_local const CoverageCurve* tableCurve = nullptr;
    const QRgb rgb = color.rgba();
    if (tableCurve != &curve || tableColour != rgb) {
        const int red = qRed(rgb), green = qGreen(rgb), blue = qBlue(rgb), alpha = qAlpha(rgb);
        for (std::size_t a = 0; a < pixelFor.size(); ++a) {
            const int weight = (curve[a] * alpha + 127) / 255;
            pixelFor[a] = qRgba((red * weight + 127) / 255, (green * weight + 127) / 255,
                                (blue * weight + 127) / 255, weight);
        }
        tableColour = rgb;
        tableCurve = &curve;
    }
    return pixelFor;
}

// Maps the coverage in the alpha of a mask's top left `size` pixels to its pixels in place;
// false when nothing was covered. Most of a run's box is empty: groups of four untouched
// pixels are passed over whole (coverage 0 maps to 0, so a touched group is mapped without a
// test per pixel).
bool mapInPlace(QImage& mask, QSize size, const CoveragePixels& pixelFor)
{
    QRgb anything = 0;
    const int width = size.width(), height = size.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        int x = 0;
        for (; x + 3 < width; x += 4) {
            std::uint64_t quad[2];
            std::memcpy(quad, line + x, sizeof quad);
            if ((quad[0] | quad[1]) == 0)
                continue;
            const QRgb mapped[4] = {pixelFor[line[x] >> 24], pixelFor[line[x + 1] >> 24], pixelFor[line[x + 2] >> 24],
                                    pixelFor[line[x + 3] >> 24]};
            std::memcpy(line + x, mapped, sizeof mapped);
            anything |= mapped[0] | mapped[1] | mapped[2] | mapped[3];
        }
        for (; x < width; ++x) {
            line[x] = pixelFor[line[x] >> 24];
            anything |= line[x];
        }
    }
    return anything != 0;
}

// The coverage's pixels written into a mask surface's top left, for the painter to draw.
QImage* pixelsOf(MaskSurface& surface, const CoverageMask& coverage, const CoveragePixels& pixelFor)
{
    if (!surface.prepare(coverage.size()))
        return nullptr;
    QImage& image = surface.image();
    for (int y = 0; y < coverage.size().height(); ++y) {
        const std::uint8_t* alpha = coverage.row(y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < coverage.size().width(); ++x)
            line[x] = pixelFor[alpha[x]];
    }
    return &image;
}

} // namespace

void fillRunOutline(QPainter& painter, const QPainterPath& outline, const QColor& color)
{
    QImage* page = blendablePage(painter);
    if (color.alpha() == 255 || !page || !painter.transform().isIdentity() || !painter.testRenderHint(QPainter::Antialiasing)) {
        fillWithColor(painter, outline, color);
        return;
    }
    QRect box = outline.controlPointRect().toAlignedRect() & page->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1) {
            fillWithColor(painter, outline, color);
            return;
        }
        box &= clip.boundingRect();
    }
    if (box.isEmpty())
        return;
    const auto pixelsAt = [&](int y, int x) { return pageRow(*page, y) + x; };
    const CoveragePixels& pixelFor = pixelsFor(color, linearCoverage());
    const CoverageRows rows{
        [&](int y, int x, std::span<const std::uint8_t> alpha) {
            blendCoverage(pixelsAt(y, x), alpha.data(), int(alpha.size()), pixelFor);
        },
        [&](int y, int x, int count, std::uint8_t alpha) { blendOver(pixelsAt(y, x), count, pixelFor[alpha]); }};
    if (!sweepCoverage(outline, box, rows))
        fillWithColor(painter, outline, color);
}

void drawGlyphRunWithCurve(QPainter& painter, const QGlyphRun& run, const QTransform& shape, const QColor& color,
                           const CoverageCurve& curve, GlyphEdges edges)
{
    // The mask covers the run's glyphs on the output, a pixel more all round, within the surface
    // (a run's box may reach billions of pixels past it: it is cut before it is rounded).
    const QPaintDevice* device = painter.device();
    if (!device)
        return;
    painter.setTransform(QTransform());
    QRect visible(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        visible = pixelsWithin(painter.clipBoundingRect().adjusted(-1, -1, 1, 1), visible);
    const QRectF reach = shape.mapRect(run.boundingRect()).adjusted(-2, -2, 2, 2);
    if (pixelsWithin(reach, visible).isEmpty())
        return;
    // The mask holds the run's pixels on the device, whatever part of them the clip shows: Qt
    // scans a glyph from the mask's top row, so a mask cut to the clip would shift where its
    // rows round (a painter clipped to a band of the page would draw the run a little apart
    // from one over the whole page).
    const QRect box = pixelsWithin(reach, QRect(0, 0, device->width(), device->height()));
    const QTransform toMask = shape * QTransform::fromTranslate(-box.left(), -box.top());
    const CoveragePixels& pixelFor = pixelsFor(color, curve);
    thread_local MaskSurface surface;

    // Large glyphs come from the coverage cache, a byte a pixel, blended straight onto the page.
    thread_local CoverageMask coverage;
    if (drawsFromOutlines(run, toMask) && coverage.prepare(box.size())) {
        addGlyphCoverage(coverage, run, toMask, edges);
        if (blendOntoPage(painter, box.topLeft(), coverage, pixelFor))
            return;
        if (QImage* image = pixelsOf(surface, coverage, pixelFor))
            painter.drawImage(box.topLeft(), *image, QRect(QPoint(0, 0), box.size()));
        return;
    }

    // A run whose mask would be larger than a mask surface grows is drawn without the curve, as
    // are aliased runs outside the cache (the mask painter antialiases).
    QPainter* maskPainter = qint64(box.width()) * box.height() <= MaskSurface::kLargestArea && edges == GlyphEdges::Smooth
        ? surface.prepare(box.size())
        : nullptr;
    if (!maskPainter) {
        if (qtFillsOutlines(run, shape)) {
            fillRunOutline(painter, runOutline(run, shape), color);
            return;
        }
        painter.setTransform(shape);
        painter.setPen(color);
        painter.drawGlyphRun(QPointF(), run);
        return;
    }
    QImage& mask = surface.image();
    if (tooLargeToKeep(run, toMask)) {
        maskPainter->setTransform(QTransform());
        fillWithColor(*maskPainter, runOutline(run, toMask), Qt::black);
    } else {
        maskPainter->setTransform(toMask);
        maskPainter->drawGlyphRun(QPointF(), run);
    }
    if (mapInPlace(mask, box.size(), pixelFor))
        painter.drawImage(box.topLeft(), mask, QRect(QPoint(0, 0), box.size()));
}

} // namespace emf
