#include "ImageStrips.h"

#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace emf::plus {

namespace {

// Qt fills on one thread while a batch of spans stays under 96; strips aim below it, with
// room for rows that hold more partly covered pixels than the estimate.
constexpr double kSpansPerStrip = 64;
// Images over more output pixels than this are large enough to gain from Qt's threads; and no
// image is cut into more strips than this.
constexpr qint64 kMaxStripPixels = 1 << 14;
constexpr int kMaxStrips = 64;

// The most spans one row of the image's outline takes: a run inside, and each edge's partly
// covered pixels, each its own span where an edge slants across them.
double spansPerRow(const QPolygonF& outline)
{
    double spans = 1;
    for (int i = 0; i < 4; ++i) {
        const QPointF d = outline[(i + 1) % 4] - outline[i];
        const bool alongAxis = std::abs(d.x()) < 1e-9 || std::abs(d.y()) < 1e-9;
        spans += alongAxis ? 2 : std::abs(d.x()) / std::max(std::abs(d.y()), 1.0) + 3;
    }
    return spans;
}

// The clip's rectangles that reach into box, each a span of its own in the rows it crosses.
int clipPiecesIn(const QPainter& painter, const QRect& box)
{
    if (!painter.hasClipping())
        return 1;
    return std::max(1, (painter.clipRegion() & box).rectCount());
}

void drawWhole(QPainter& painter, const QTransform& imageToOutput, const QRectF& target, const QImage& image,
               const QRectF& source)
{
    painter.setTransform(imageToOutput);
    painter.drawImage(target, image, source);
    painter.setTransform(QTransform());
}

} // namespace

void drawImageInStrips(QPainter& painter, const QTransform& imageToOutput, const QRectF& target, const QImage& image,
                       const QRectF& source)
{
    const QPolygonF outline = imageToOutput.map(QPolygonF(target));
    const QRect box = outline.boundingRect().toAlignedRect();
    if (outline.size() < 4 || box.isEmpty()) {
        drawWhole(painter, imageToOutput, target, image, source);
        return;
    }
    const double rowSpans = spansPerRow(outline) * clipPiecesIn(painter, box);
    const int rowsPerStrip = int(std::clamp(kSpansPerStrip / rowSpans, 1.0, double(box.height())));
    if (qint64(box.width()) * box.height() > kMaxStripPixels || rowsPerStrip >= box.height()
        || box.height() > kMaxStrips * rowsPerStrip) {
        drawWhole(painter, imageToOutput, target, image, source);
        return;
    }
    for (int top = box.top(); top <= box.bottom(); top += rowsPerStrip) {
        painter.save();
        painter.setClipRect(QRect(box.left(), top, box.width(), rowsPerStrip), Qt::IntersectClip);
        drawWhole(painter, imageToOutput, target, image, source);
        painter.restore();
    }
}

} // namespace emf::plus
