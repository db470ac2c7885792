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
#include <vector>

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

// Triangles shaded by their corners' colours. The shading is computed per output pixel into
// one image for the record, each pixel taking the triangle it lies deepest in (a pixel and a
// half around every triangle is shaded too, for the antialiased edges); one path of all the
// triangles then fills with it, aliased as GDI fills them: triangles that share an edge, in
// one record or in several, then meet without a seam.
void fillTriangles(RecordPlayer& p, const GradientFillRecord& record)
{
    struct Corner {
        QPointF point;
        std::array<double, 3> color;
    };
    const QTransform& toOutput = p.logicalToOutput();
    std::vector<std::array<Corner, 3>> triangles;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QRectF extent;
    for (const auto& shape : record.shapes) {
        std::array<Corner, 3> t;
        for (std::size_t i = 0; i < 3; ++i) {
            const TriVertex& v = record.vertices[shape[i]];
            t[i] = {toOutput.map(vertexPoint(v)), {double(v.red >> 8), double(v.green >> 8), double(v.blue >> 8)}};
        }
        const QPointF e1 = t[1].point - t[0].point;
        const QPointF e2 = t[2].point - t[0].point;
        const double area = e1.x() * e2.y() - e2.x() * e1.y();
        if (!(std::abs(area) > 1e-9))
            continue;
        if (area < 0)
            std::swap(t[1], t[2]);
        const QPolygonF polygon({t[0].point, t[1].point, t[2].point});
        path.addPolygon(polygon);
        path.closeSubpath();
        extent |= polygon.boundingRect();
        triangles.push_back(t);
    }
    if (triangles.empty())
        return;
    p.beginDrawing(QTransform());
    QPainter& painter = p.painter();
    QRectF visible = p.surface();
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    const QRect box = (extent.adjusted(-2, -2, 2, 2) & visible.adjusted(-2, -2, 2, 2)).toAlignedRect();
    if (box.isEmpty())
        return;
    QImage shading(box.size(), QImage::Format_RGB32);
    if (shading.isNull())
        return;
    shading.fill(Qt::black);
    std::vector<float> depth(std::size_t(box.width()) * box.height(), -1e30f);
    constexpr double kMargin = 1.5; // pixels
    for (const auto& t : triangles) {
        const double area = (t[1].point.x() - t[0].point.x()) * (t[2].point.y() - t[0].point.y())
            - (t[2].point.x() - t[0].point.x()) * (t[1].point.y() - t[0].point.y());
        // The distance from each corner to its opposite edge: weights times these are distances.
        std::array<double, 3> height;
        for (std::size_t i = 0; i < 3; ++i) {
            const QPointF edge = t[(i + 2) % 3].point - t[(i + 1) % 3].point;
            height[i] = area / std::max(1e-9, std::hypot(edge.x(), edge.y()));
        }
        const QPolygonF polygon({t[0].point, t[1].point, t[2].point});
        const QRect cells = polygon.boundingRect().adjusted(-kMargin, -kMargin, kMargin, kMargin).toAlignedRect() & box;
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shading.scanLine(y - box.top()));
            float* deepest = depth.data() + std::size_t(y - box.top()) * box.width();
            const double py = y + 0.5;
            for (int x = cells.left(); x <= cells.right(); ++x) {
                const double px = x + 0.5;
                const double w1 = ((px - t[0].point.x()) * (t[2].point.y() - t[0].point.y())
                                   - (t[2].point.x() - t[0].point.x()) * (py - t[0].point.y())) / area;
                const double w2 = ((t[1].point.x() - t[0].point.x()) * (py - t[0].point.y())
                                   - (px - t[0].point.x()) * (t[1].point.y() - t[0].point.y())) / area;
                const double w0 = 1.0 - w1 - w2;
                const double inside = std::min({w0 * height[0], w1 * height[1], w2 * height[2]});
                const int i = x - box.left();
                if (inside < -kMargin || inside <= deepest[i])
                    continue;
                deepest[i] = float(inside);
                auto channel = [&](std::size_t c) {
                    const double v = w0 * t[0].color[c] + w1 * t[1].color[c] + w2 * t[2].color[c];
                    return std::clamp(int(std::lround(v)), 0, 255);
                };
                line[i] = qRgb(channel(0), channel(1), channel(2));
            }
        }
    }
    QBrush brush(shading);
    brush.setTransform(QTransform::fromTranslate(box.left(), box.top()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, brush);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

} // namespace

bool gradientFill(RecordPlayer& p, const Record& r)
{
    const auto record = readGradientFillRecord(r);
    if (!record)
        return false;
    p.painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (record->mode == kGradientFillTriangle) {
        fillTriangles(p, *record);
        return true;
    }
    for (const auto& shape : record->shapes)
        fillRectangle(p, record->vertices[shape[0]], record->vertices[shape[1]],
                      record->mode == kGradientFillRectH);
    return true;
}

} // namespace emf::bitmaps
