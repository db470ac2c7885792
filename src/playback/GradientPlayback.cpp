// EMR_GRADIENTFILL: rectangles shaded from one edge to the other and triangles shaded between
// their corners. They follow the whole logical-to-output transform, so they turn with it.

#include "metafile/BitmapRecords.h"
#include "playback/Blit.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace emf::bitmaps {

namespace {

QColor vertexColor(const TriVertex& v)
{
    return QColor(v.red >> 8, v.green >> 8, v.blue >> 8);
}

QPointF vertexPoint(const TriVertex& v)
{
    return QPointF(v.point.x, v.point.y);
}

void fillRectangle(RecordPlayer& p, const TriVertex& a, const TriVertex& b, bool horizontal)
{
    const QRectF rect = QRectF(vertexPoint(a), vertexPoint(b)).normalized();
    if (rect.isEmpty())
        return;
    // The colours run from a's edge to b's.
    const QPointF start = vertexPoint(a);
    const QPointF end = horizontal ? QPointF(b.point.x, a.point.y) : QPointF(a.point.x, b.point.y);
    const QTransform& toOutput = p.logicalToOutput();
    QPainter& painter = p.painter();
    const OutputArea area = outputArea(toOutput, rect);
    if (area.pixels) {
        // Axis-aligned: whole output pixels, so that neighbouring fills meet without seams.
        QLinearGradient gradient(toOutput.map(start), toOutput.map(end));
        gradient.setColorAt(0, vertexColor(a));
        gradient.setColorAt(1, vertexColor(b));
        p.beginDrawing(QTransform());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(*area.pixels, gradient);
        painter.setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, vertexColor(a));
    gradient.setColorAt(1, vertexColor(b));
    p.beginDrawing(toOutput);
    painter.fillRect(rect, gradient);
}

// A triangle shaded by its corners' colours: the shading is computed per output pixel into an
// image, which then fills the triangle (antialiased, inside the clip).
void fillTriangle(RecordPlayer& p, const std::array<const TriVertex*, 3>& v)
{
    const QTransform& toOutput = p.logicalToOutput();
    std::array<QPointF, 3> q;
    for (std::size_t i = 0; i < 3; ++i)
        q[i] = toOutput.map(vertexPoint(*v[i]));
    const double area = (q[1].x() - q[0].x()) * (q[2].y() - q[0].y()) - (q[2].x() - q[0].x()) * (q[1].y() - q[0].y());
    if (std::abs(area) < 1e-9)
        return;
    QPolygonF triangle({q[0], q[1], q[2]});
    p.beginDrawing(QTransform());
    QPainter& painter = p.painter();
    QRectF visible = p.surface();
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    const QRect box = (triangle.boundingRect() & visible).toAlignedRect().adjusted(-1, -1, 1, 1)
        & visible.toAlignedRect().adjusted(-1, -1, 1, 1);
    if (box.isEmpty())
        return;
    QImage shading(box.size(), QImage::Format_RGB32);
    if (shading.isNull())
        return;
    std::array<std::array<double, 3>, 3> color{};
    for (std::size_t i = 0; i < 3; ++i)
        color[i] = {double(v[i]->red >> 8), double(v[i]->green >> 8), double(v[i]->blue >> 8)};
    for (int y = 0; y < box.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shading.scanLine(y));
        const double py = box.top() + y + 0.5;
        for (int x = 0; x < box.width(); ++x) {
            const double px = box.left() + x + 0.5;
            // Barycentric weights; outside the triangle they extrapolate, clamped to the colour range.
            const double w1 = ((px - q[0].x()) * (q[2].y() - q[0].y()) - (q[2].x() - q[0].x()) * (py - q[0].y())) / area;
            const double w2 = ((q[1].x() - q[0].x()) * (py - q[0].y()) - (px - q[0].x()) * (q[1].y() - q[0].y())) / area;
            const double w0 = 1.0 - w1 - w2;
            auto channel = [&](std::size_t c) {
                return std::clamp(int(std::lround(w0 * color[0][c] + w1 * color[1][c] + w2 * color[2][c])), 0, 255);
            };
            line[x] = qRgb(channel(0), channel(1), channel(2));
        }
    }
    QBrush brush(shading);
    brush.setTransform(QTransform::fromTranslate(box.left(), box.top()));
    QPainterPath path;
    path.addPolygon(triangle);
    path.closeSubpath();
    painter.fillPath(path, brush);
}

} // namespace

bool gradientFill(RecordPlayer& p, const Record& r)
{
    const auto record = readGradientFillRecord(r);
    if (!record)
        return false;
    p.painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const auto& shape : record->shapes) {
        const auto& vs = record->vertices;
        if (record->mode == kGradientFillTriangle)
            fillTriangle(p, {&vs[shape[0]], &vs[shape[1]], &vs[shape[2]]});
        else
            fillRectangle(p, vs[shape[0]], vs[shape[1]], record->mode == kGradientFillRectH);
    }
    return true;
}

} // namespace emf::bitmaps
