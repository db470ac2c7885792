// Records that work on single pixels: EMR_SETPIXELV and EMR_EXTFLOODFILL.

#include "metafile/DrawingRecords.h"
#include "metafile/StateRecords.h"
#include "playback/Blit.h"
#include "playback/BrushStyle.h"
#include "playback/RasterOps.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace emf::pixels {

namespace {

constexpr std::uint32_t kFloodFillBorder = 0;
// How far (largest channel difference) a pixel may be from the surface colour and still be
// filled, and how close to the border colour it must be to stop the fill: the page is drawn
// antialiased, so edges are blends.
constexpr int kSurfaceTolerance = 48;
constexpr int kBorderTolerance = 96;

// Asked for every pixel a fill reaches: kept simple enough to be inlined.
int distance(QRgb a, QRgb b)
{
    const int red = std::abs(qRed(a) - qRed(b));
    const int green = std::abs(qGreen(a) - qGreen(b));
    const int blue = std::abs(qBlue(a) - qBlue(b));
    return std::max(red, std::max(green, blue));
}

// What floodMask knows of a pixel. Each pixel is tested once: a fill reaches most pixels of
// its area from three sides (its run and the runs above and below).
enum FloodState : std::uint8_t { kUntested = 0, kFilled = 1, kRefused = 2, kAccepted = 3 };

// The pixels connected to start (4-neighbourhood) that the test accepts, as a mask of the
// image's size (kFilled where filled); the bounding box of the filled pixels in box.
std::vector<std::uint8_t> floodMask(const QImage& image, QPoint start, auto accepts, QRect& box)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint8_t> mask(std::size_t(w) * h, kUntested);
    // The pixels read straight from the image's memory: QImage::constScanLine is not inlined.
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    auto fillable = [&](int x, int y) {
        std::uint8_t& state = mask[std::size_t(y) * w + x];
        if (state == kUntested)
            state = accepts(reinterpret_cast<const QRgb*>(bits + y * stride)[x]) ? kAccepted : kRefused;
        return state == kAccepted;
    };
    std::vector<QPoint> pending{start};
    box = QRect();
    while (!pending.empty()) {
        const QPoint seed = pending.back();
        pending.pop_back();
        if (!fillable(seed.x(), seed.y()))
            continue;
        // The run of fillable pixels through the seed, then seeds above and below it.
        int left = seed.x();
        int right = seed.x();
        while (left > 0 && fillable(left - 1, seed.y()))
            --left;
        while (right + 1 < w && fillable(right + 1, seed.y()))
            ++right;
        std::fill(mask.begin() + std::ptrdiff_t(seed.y()) * w + left, mask.begin() + std::ptrdiff_t(seed.y()) * w + right + 1,
                  std::uint8_t(kFilled));
        box |= QRect(left, seed.y(), right - left + 1, 1);
        for (int y : {seed.y() - 1, seed.y() + 1}) {
            if (y < 0 || y >= h)
                continue;
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool ok = fillable(x, y);
                if (ok && !inRun)
                    pending.emplace_back(x, y);
                inRun = ok;
            }
        }
    }
    return mask;
}

} // namespace

bool setPixelV(RecordPlayer& p, const Record& r)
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

bool extFloodFill(RecordPlayer& p, const Record& r)
{
    const auto record = readExtFloodFillRecord(r);
    if (!record)
        return false;
    p.beginDrawing(QTransform());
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
    // The walk reads the page around the seed: as it stands, whatever a masked clip held back.
    p.settlePixels();
    const QRgb color = p.color(record->color).rgb();
    QRect box;
    std::vector<std::uint8_t> mask;
    if (record->mode == kFloodFillBorder)
        mask = floodMask(*target, start, [&](QRgb px) { return distance(px, color) > kBorderTolerance; }, box);
    else
        mask = floodMask(*target, start, [&](QRgb px) { return distance(px, color) <= kSurfaceTolerance; }, box);
    if (box.isEmpty())
        return true;
    // The brush over the filled pixels' box, cut to them, then drawn inside the clip.
    QImage fill(box.size(), QImage::Format_ARGB32_Premultiplied);
    fill.fill(Qt::transparent);
    {
        QPainter fp(&fill);
        const BrushObject& brushObject = *p.dc().brush;
        const QBrush brush = toQBrush(p, brushObject);
        if (hatchNeedsBackground(p, brushObject))
            fp.fillRect(fill.rect(), p.color(p.dc().backgroundColor));
        fp.setBrushOrigin(p.deviceToOutput().map(QPointF(p.dc().brushOrigin.x, p.dc().brushOrigin.y)) - box.topLeft());
        fp.fillRect(fill.rect(), brush);
    }
    for (int y = 0; y < box.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(fill.scanLine(y));
        const std::uint8_t* m = mask.data() + std::size_t(box.top() + y) * target->width() + box.left();
        for (int x = 0; x < box.width(); ++x) {
            if (m[x] != kFilled)
                line[x] = 0;
        }
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(box.topLeft(), fill);
    return true;
}

} // namespace emf::pixels
