// Records that work on single pixels: EMR_SETPIXELV and EMR_EXTFLOODFILL.

#include "BrushStyle.h"
#include "RecordHandlers.h"
#include "metafile/DrawingRecords.h"
#include "metafile/StateRecords.h"
#include "playback/gdi/Blit.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/raster/FloodFill.h"
#include "playback/raster/RasterOps.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace emf::pixels {

namespace {

constexpr std::uint32_t kFloodFillBorder = 0;

// The selected brush as a fill paints it, and the colours it leaves: its own for a solid or
// hatched brush (and the background in an opaque hatch's gaps); a pattern's are not listed.
FloodPaint floodPaint(const RecordPlayer& p, const QBrush& brush, bool background)
{
    FloodPaint paint;
    paint.brush = brush;
    if (background)
        paint.background = p.color(p.dc().backgroundColor).rgb();
    paint.origin = p.deviceToOutput().map(QPointF(p.dc().brushOrigin.x, p.dc().brushOrigin.y));
    const bool plain = brush.style() == Qt::SolidPattern || (brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern);
    if (plain && brush.color().alpha() == 255) {
        paint.colors.push_back(brush.color().rgb());
        if (paint.background)
            paint.colors.push_back(*paint.background);
    }
    return paint;
}

} // namespace

WellFormed setPixelV(RecordPlayer& p, const Record& r)
{
    const auto record = readSetPixelRecord(r);
    if (!record)
        return false;
    // The device pixel the point falls on, at least one output pixel big.
    const QPointF device = p.logicalToDevice().map(QPointF(record->point.x, record->point.y));
    const QRectF pixel(std::round(device.x()), std::round(device.y()), 1, 1);
    const OutputArea area = outputArea(p.deviceToOutput(), pixel);
    p.beginDrawing(QTransform());
    QPainter& painter = p.painter();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (area.pixels)
        painter.fillRect(*area.pixels, p.color(record->color));
    else
        painter.fillRect(p.deviceToOutput().mapRect(pixel), p.color(record->color));
    return true;
}

WellFormed extFloodFill(RecordPlayer& p, const Record& r)
{
    const auto record = readExtFloodFillRecord(r);
    if (!record)
        return false;
    const BrushObject& brushObject = *p.dc().brush;
    const QBrush brush = toQBrush(p, brushObject);
    const bool background = hatchNeedsBackground(p, brushObject);
    if (brush.style() == Qt::NoBrush && !background)
        return true; // paints nothing
    p.beginFloodFill();
    QPainter& painter = p.painter();
    QImage* target = rasterTarget(painter);
    if (!target)
        return true; // filling needs the pixels
    const QPointF point = p.logicalToOutput().map(QPointF(record->start.x, record->start.y));
    // Off the image (or not a number) before it is rounded to a pixel.
    if (!QRectF(target->rect()).contains(point))
        return true;
    const QPoint start(int(std::floor(point.x())), int(std::floor(point.y())));
    const ClipArea& clip = p.drawingClip();
    if (!target->rect().contains(start) || (!clip.isEverything() && !clip.region().contains(start)))
        return true;
    // The search reads the page around the seed: as it stands, whatever a masked clip held back.
    p.settlePixels();
    const FloodTest test{p.color(record->color).rgb(), record->mode == kFloodFillBorder};
    FloodFill& fills = p.floodFill();
    const FloodFill::Area area = fills.find(*target, start, test, p.deadline());
    if (area.box.isEmpty())
        return true;
    const FloodPaint paint = floodPaint(p, brush, background);
    const bool whole = clip.isEverything() || clip.region().intersected(area.box) == QRegion(area.box);
    if (fills.paintLater(area, paint, whole))
        return true;
    // The brush over the area's box, cut to the area, then drawn inside the clip.
    fills.beforePainting();
    const QRect box = area.box;
    QImage fill(box.size(), QImage::Format_ARGB32_Premultiplied);
    fill.fill(Qt::transparent);
    {
        QPainter fp(&fill);
        if (paint.background)
            fp.fillRect(fill.rect(), QColor(*paint.background));
        fp.setBrushOrigin(paint.origin - box.topLeft());
        fp.fillRect(fill.rect(), brush);
    }
    for (int y = 0; y < box.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(fill.scanLine(y));
        for (int x = 0; x < box.width(); ++x) {
            if (!fills.takes(area, box.left() + x, box.top() + y))
                line[x] = 0;
        }
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(box.topLeft(), fill);
    fills.painted(area, paint, whole);
    return true;
}

} // namespace emf::pixels
