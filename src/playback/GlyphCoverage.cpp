#include "playback/GlyphCoverage.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

// A run whose mask would be bigger than this is drawn without the curve.
constexpr qint64 kLargestMask = 4096 * 1024;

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

} // namespace

const CoverageCurve& greyTextCurve()
{
    static const CoverageCurve curve = makeCurve();
    return curve;
}

void drawGlyphRunWithCurve(QPainter& painter, const QGlyphRun& run, const QTransform& shape, const QColor& color,
                           const CoverageCurve& curve)
{
    // The mask covers the run's glyphs on the output, a pixel more all round, within the surface.
    QRect box = shape.mapRect(run.boundingRect()).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (const QPaintDevice* device = painter.device())
        box &= QRect(0, 0, device->width(), device->height());
    if (painter.hasClipping()) {
        painter.setTransform(QTransform());
        box &= painter.clipBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    if (box.isEmpty())
        return;
    if (qint64(box.width()) * box.height() > kLargestMask) {
        painter.setTransform(shape);
        painter.setPen(color);
        painter.drawGlyphRun(QPointF(), run);
        return;
    }

    QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing, true);
        maskPainter.setRenderHint(QPainter::TextAntialiasing, true);
        maskPainter.setTransform(shape * QTransform::fromTranslate(-box.left(), -box.top()));
        maskPainter.setPen(Qt::black);
        maskPainter.drawGlyphRun(QPointF(), run);
    }

    const QRgb rgb = color.rgb();
    const int red = qRed(rgb), green = qGreen(rgb), blue = qBlue(rgb);
    bool anything = false;
    for (int y = 0; y < mask.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const int weight = curve[std::size_t(qAlpha(line[x]))];
            if (weight == 0) {
                line[x] = 0;
                continue;
            }
            anything = true;
            line[x] = qRgba((red * weight + 127) / 255, (green * weight + 127) / 255, (blue * weight + 127) / 255,
                            weight);
        }
    }
    if (!anything)
        return;
    painter.setTransform(QTransform());
    painter.drawImage(box.topLeft(), mask);
}

} // namespace emf
