// EMR_GRADIENTFILL: rectangles shaded from one edge to the other and triangles shaded between
// their corners. They follow the whole logical-to-output transform, so they turn with it.

#include "RecordHandlers.h"
#include "metafile/BitmapRecords.h"
#include "playback/gdi/Blit.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/geometry/OutputGeometry.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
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
        painter.fillRect(*area.pixels, gradient);
        return;
    }
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, vertexColor(a));
    gradient.setColorAt(1, vertexColor(b));
    p.beginDrawing(toOutput);
    const QPolygonF corners = toOutput.map(QPolygonF(rect));
    if (withinRasterLimits(corners.boundingRect(), p.surface())) {
        painter.fillRect(rect, gradient);
        return;
    }
    // Far past the surface (a corner 2^28 units out under a turn) the rasterizer walks the long
    // edges for seconds: only the part on the surface is filled, back in logical units.
    bool invertible = false;
    const QTransform toLogical = toOutput.inverted(&invertible);
    if (!invertible)
        return;
    QPainterPath visible;
    visible.addPolygon(toLogical.map(cutForFill(corners, cuttingBox(p.surface(), 0))));
    painter.fillPath(visible, gradient);
}

// Where the horizontal line at y crosses a triangle, a pixel or so wide of the exact span
// (the corners are within a 2^28 of the page, so rounding is far below that); nothing when
// the line passes above or below it.
std::optional<std::pair<double, double>> rowSpan(const QPointF& a, const QPointF& b, const QPointF& c, double y)
{
    constexpr double kMargin = 1e-6;
    double left = std::numeric_limits<double>::infinity(), right = -left;
    for (const auto& [from, to] : {std::pair(a, b), std::pair(b, c), std::pair(c, a)}) {
        const double top = std::min(from.y(), to.y()), bottom = std::max(from.y(), to.y());
        if (y < top - kMargin || y > bottom + kMargin)
            continue;
        if (bottom - top < kMargin) {
            left = std::min({left, from.x(), to.x()});
            right = std::max({right, from.x(), to.x()});
            continue;
        }
        const double x = from.x() + (std::clamp(y, top, bottom) - from.y()) * (to.x() - from.x()) / (to.y() - from.y());
        left = std::min(left, x);
        right = std::max(right, x);
    }
    if (!(left <= right))
        return std::nullopt;
    return std::pair(left, right);
}

struct ShadedCorner {
    QPointF point;
    std::array<double, 3> color;
};

// The pixels first..last of a row at height py (pixel centres, line holding the row from
// lineLeft on) that lie in a triangle, shaded at their centres. Which pixels lie inside is
// decided at the ends of the row's run, pixel by pixel, the inside of a triangle along a row
// being one run; the colours are the exact mix at the run's first pixel, then stepped along
// it in fixed point (2^32 to a level: a few millionths of a level off over a whole page),
// as the weights change by the same amount from pixel to pixel. Weighing every pixel on its
// own took most of a shaded page's time.
void shadeRow(const std::array<ShadedCorner, 3>& t, double area, double py, int first, int last, QRgb* line,
              int lineLeft)
{
    const QPointF& a = t[0].point;
    const double e1x = t[1].point.x() - a.x(), e1y = t[1].point.y() - a.y();
    const double e2x = t[2].point.x() - a.x(), e2y = t[2].point.y() - a.y();
    using Weights = std::array<double, 3>;
    auto weightsAt = [&](int x) {
        const double dx = x + 0.5 - a.x();
        const double w1 = (dx * e2y - e2x * (py - a.y())) / area;
        const double w2 = (e1x * (py - a.y()) - dx * e1y) / area;
        return Weights{1.0 - w1 - w2, w1, w2};
    };
    auto inside = [](const Weights& w) { return !(w[0] < 0 || w[1] < 0 || w[2] < 0); };
    Weights w;
    int from = first;
    for (; from <= last; ++from)
        if (inside(w = weightsAt(from)))
            break;
    int to = last;
    while (to > from && !inside(weightsAt(to)))
        --to;
    if (from > to)
        return;
    constexpr double kOne = 4294967296.0; // a level in fixed point
    const Weights step = {(e1y - e2y) / area, e2y / area, -e1y / area};
    std::array<std::int64_t, 3> level, levelStep;
    for (std::size_t c = 0; c < 3; ++c) {
        const double mixed = w[0] * t[0].color[c] + w[1] * t[1].color[c] + w[2] * t[2].color[c];
        const double change = step[0] * t[0].color[c] + step[1] * t[1].color[c] + step[2] * t[2].color[c];
        level[c] = std::llround(mixed * kOne) + (std::int64_t(1) << 31); // rounded on the shift
        // Between two pixels inside, no weight changes by more than one: a larger change (a
        // sliver's, a run of one pixel) is never stepped, and is kept within range.
        levelStep[c] = std::llround(std::clamp(change, -256.0, 256.0) * kOne);
    }
    auto channel = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v >> 32, 0, 255)); };
    QRgb* out = line + (from - lineLeft);
    for (int x = from; x <= to; ++x) {
        *out++ = qRgb(channel(level[0]), channel(level[1]), channel(level[2]));
        for (std::size_t c = 0; c < 3; ++c)
            level[c] += levelStep[c];
    }
}

// Triangles shaded by their corners' colours, aliased as GDI fills them: every output pixel
// whose centre lies in a triangle takes that triangle's shading at its centre. Triangles that
// share an edge, in one record or in several, then meet without a seam.
void fillTriangles(RecordPlayer& p, const GradientFillRecord& record)
{
    const QTransform& toOutput = p.logicalToOutput();
    std::vector<std::array<ShadedCorner, 3>> triangles;
    QRectF extent;
    for (const auto& shape : record.shapes) {
        std::array<ShadedCorner, 3> t;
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
        extent |= QPolygonF({t[0].point, t[1].point, t[2].point}).boundingRect();
        triangles.push_back(t);
    }
    if (triangles.empty())
        return;
    p.beginDrawing(QTransform());
    QPainter& painter = p.painter();
    QRectF visible = p.surface();
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    const QRect box = pixelsWithin(extent & visible, p.surfacePixels());
    if (box.isEmpty())
        return;
    QImage shading(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (shading.isNull())
        return;
    shading.fill(Qt::transparent);
    for (const auto& t : triangles) {
        const double area = (t[1].point.x() - t[0].point.x()) * (t[2].point.y() - t[0].point.y())
            - (t[2].point.x() - t[0].point.x()) * (t[1].point.y() - t[0].point.y());
        const QRect cells = pixelsWithin(QPolygonF({t[0].point, t[1].point, t[2].point}).boundingRect(), box);
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shading.scanLine(y - box.top()));
            const double py = y + 0.5;
            // Only the pixels near the triangle's span of the row are tested.
            const std::optional<std::pair<double, double>> span = rowSpan(t[0].point, t[1].point, t[2].point, py);
            if (!span)
                continue;
            const int first = std::max(cells.left(), int(std::floor(span->first)) - 1);
            const int last = std::min(cells.right(), int(std::ceil(span->second)) + 1);
            shadeRow(t, area, py, first, last, line, box.left());
        }
    }
    painter.drawImage(box.topLeft(), shading);
}

} // namespace

WellFormed gradientFill(RecordPlayer& p, const Record& r)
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
