#include "playback/geometry/ThinLines.h"

#include "ImageSpans.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace emf {

namespace {

// Devices this large are left to Qt (lines are cut to the device first, so only there would
// the grid's coordinates grow past what the fixed-point steps hold).
constexpr double kLimit = 1 << 24;

// The pen's colour scaled by each coverage, kept from line to line while the colour stays (a
// page draws most of its lines in a few colours): a pixel's blend then costs one scaling.
class ScaledColours {
public:
    const QRgb* of(QRgb color)
    {
        if (!filled_ || color != color_) {
            for (unsigned alpha = 0; alpha < 256; ++alpha)
                scaled_[alpha] = scaledPixel(color, alpha);
            color_ = color;
            filled_ = true;
        }
        return scaled_;
    }

private:
    QRgb color_ = 0;
    bool filled_ = false;
    QRgb scaled_[256];
};

// The page's pixels, and the pen's colour laid over them by coverage as Qt lays a cosmetic
// line's: the colour scaled by the coverage plus the pixel scaled by the rest, each rounded.
class PixelTarget {
public:
    PixelTarget(QImage& image, QRgb color)
        : bits_(const_cast<uchar*>(std::as_const(image).constBits())),
          bytesPerLine_(std::size_t(image.bytesPerLine())), scaled_(scaledColours().of(color))
    {
    }

    QRgb* pixel(int x, int y) const { return reinterpret_cast<QRgb*>(bits_ + std::size_t(y) * bytesPerLine_) + x; }
    std::size_t pixelsPerLine() const { return bytesPerLine_ / sizeof(QRgb); }

    void blend(QRgb* pixel, unsigned alpha) const { *pixel = scaled_[alpha] + scaledPixel(*pixel, 255 - alpha); }
    void blend(int x, int y, unsigned alpha) const { blend(pixel(x, y), alpha); }

private:
    static ScaledColours& scaledColours()
    {
        thread_local ScaledColours colours;
        return colours;
    }

    uchar* bits_;
    std::size_t bytesPerLine_;
    const QRgb* scaled_;
};

// The pixels a line may change: a rectangle (the device, or the device within a clip of one
// rectangle).
class RectClip {
public:
    explicit RectClip(const QRect& rect) : rect_(rect) {}
    const QRect& bounds() const { return rect_; }
    bool contains(int x, int y) const
    {
        return x >= rect_.left() && x <= rect_.right() && y >= rect_.top() && y <= rect_.bottom();
    }

private:
    QRect rect_;
};

// A clip region of many rectangles, looked up pixel by pixel: the band of rows last found is
// kept, a line walking from row to row mostly staying in it or moving to the next, and both the
// band and the rectangle within it are found by halving (a grid of clip cells has thousands to
// a band).
class RegionClip {
public:
    RegionClip(const QRegion& region, const QRect& device)
        : first_(region.begin()), end_(region.end()), bounds_(region.boundingRect() & device)
    {
    }
    const QRect& bounds() const { return bounds_; }

    bool contains(int x, int y)
    {
        if (!bounds_.contains(x, y))
            return false;
        if (y < bandTop_ || y > bandBottom_)
            findBand(y);
        // The last rectangle of the band starting at or left of x.
        const QRect* after = std::upper_bound(bandFirst_, bandEnd_, x, [](int column, const QRect& r) {
            return column < r.left();
        });
        return after != bandFirst_ && x <= (after - 1)->right();
    }

private:
    // The rectangles of the band holding row y, or none with the rows between bands.
    void findBand(int y)
    {
        // The last rectangle starting at or above y: its band holds y, or y lies below it.
        const QRect* after = std::upper_bound(first_, end_, y, [](int row, const QRect& r) { return row < r.top(); });
        if (after == first_) {
            setBand(after, after, bounds_.top() - (1 << 30), after == end_ ? (1 << 30) : after->top() - 1);
            return;
        }
        const QRect* last = after - 1;
        const QRect* start = std::lower_bound(first_, after, last->top(), [](const QRect& r, int row) {
            return r.top() < row;
        });
        if (y <= last->bottom())
            setBand(start, after, last->top(), last->bottom());
        else
            setBand(after, after, last->bottom() + 1, after == end_ ? (1 << 30) : after->top() - 1);
    }

    void setBand(const QRect* first, const QRect* end, int top, int bottom)
    {
        bandFirst_ = first;
        bandEnd_ = end;
        bandTop_ = top;
        bandBottom_ = bottom;
    }

    const QRect* first_;
    const QRect* end_;
    QRect bounds_;
    const QRect* bandFirst_ = nullptr;
    const QRect* bandEnd_ = nullptr;
    int bandTop_ = 1;
    int bandBottom_ = 0;
};

// Cuts a line to lo <= a <= hi along one axis, b following; false when nothing is left.
bool cutAlong(double& a0, double& b0, double& a1, double& b1, double lo, double hi)
{
    const bool reversed = a0 > a1;
    if (reversed) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    if (a1 < lo || a0 > hi)
        return false;
    if (a0 < lo) {
        b0 += (lo - a0) * (b1 - b0) / (a1 - a0);
        a0 = lo;
    }
    if (a1 > hi) {
        b1 += (hi - a1) * (b1 - b0) / (a1 - a0);
        a1 = hi;
    }
    if (reversed) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    return true;
}

// A point on the 1/64 pixel grid, rounded down.
std::int64_t onGrid(double v)
{
    return std::int64_t(std::floor(v * 64));
}

// n / d rounded to the nearest, halves up (d > 0).
std::int64_t roundedQuotient(std::int64_t n, std::int64_t d)
{
    const std::int64_t twice = 2 * n + d, whole = 2 * d;
    return twice >= 0 ? twice / whole : -((-twice + whole - 1) / whole);
}

// A line whose ends are on the 1/64 grid, as the pixel columns along its major axis (rows,
// when it runs more down than across). At each column's centre the line's minor coordinate,
// its height, in 16.16 fixed point less half a pixel: its whole part is the first of the two
// pixels that share the column's coverage, its fraction the second's share. The first and
// last columns are covered by the part of them between the ends (of 256).
struct GridLine {
    bool acrossX;
    int first, last;
    std::int64_t height; // at the first column
    std::int64_t slope;  // per column
    unsigned firstCoverage, lastCoverage;

    std::int64_t heightAt(std::int64_t column) const { return height + (column - first) * slope; }
};

std::optional<GridLine> gridLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    const bool acrossX = std::abs(x1 - x0) >= std::abs(y1 - y0);
    if (!acrossX) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 == x1)
        return std::nullopt;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    GridLine line;
    line.acrossX = acrossX;
    line.first = int(x0 >> 6);
    line.last = int(((x1 + 63) >> 6) - 1);
    line.slope = dy * 65536 / dx;
    line.height = (y0 << 10) + roundedQuotient((std::int64_t(line.first) * 64 + 32 - x0) * dy * 1024, dx) - 32768;
    const unsigned startPart = 256 - (unsigned(x0 & 63) << 2);
    const unsigned endPart = (x1 & 63) != 0 ? unsigned(x1 & 63) << 2 : 256;
    line.firstCoverage = line.first == line.last ? startPart + endPart - 256 : startPart;
    line.lastCoverage = line.first == line.last ? line.firstCoverage : endPart;
    return line;
}

// Calls plot(column, row, upper, lower) for the columns from..to of a line: the coverage of
// the pixel at row and of the one after it.
template <typename Plot>
void walkColumns(const GridLine& line, int from, int to, Plot plot)
{
    if (from > to)
        return;
    auto plotEnd = [&](int column, unsigned coverage) {
        const std::int64_t height = line.heightAt(column);
        const unsigned share = unsigned((height & 0xFFFF) >> 8);
        plot(column, int(height >> 16), ((255 - share) * coverage) >> 8, (share * coverage) >> 8);
    };
    if (from == line.first) {
        plotEnd(from, line.firstCoverage);
        ++from;
    }
    const int inner = std::min(to, line.last - 1);
    std::int64_t height = line.heightAt(from);
    for (int column = from; column <= inner; ++column, height += line.slope) {
        const unsigned share = unsigned((height & 0xFFFF) >> 8);
        plot(column, int(height >> 16), 255 - share, share);
    }
    if (to == line.last && line.last != line.first)
        plotEnd(to, line.lastCoverage);
}

// The rows (columns, for a line down) a line's pixels reach, from its heights at its ends.
std::pair<int, int> minorReach(const GridLine& line)
{
    const std::int64_t a = line.height, b = line.heightAt(line.last);
    return {int(std::min(a, b) >> 16), int(std::max(a, b) >> 16) + 1};
}

// Blends a line's pixels that lie inside a rectangle clip with no test: x, y the pixels at
// the height, the next ones below them (across) or right of them (down).
template <bool acrossX>
void drawInside(const PixelTarget& target, const GridLine& line)
{
    const std::size_t next = acrossX ? target.pixelsPerLine() : 1;
    walkColumns(line, line.first, line.last, [&](int column, int row, unsigned upper, unsigned lower) {
        QRgb* pixel = acrossX ? target.pixel(column, row) : target.pixel(row, column);
        if (upper != 0)
            target.blend(pixel, upper);
        if (lower != 0)
            target.blend(pixel + next, lower);
    });
}

// Draws a line's pixels inside the clip. A line inside a rectangle clip has no pixel to test;
// otherwise only the columns whose pixels can lie in the clip's box are walked.
template <typename Clip>
void drawGridLine(const PixelTarget& target, Clip& clip, const GridLine& line)
{
    const QRect& box = clip.bounds();
    const bool acrossX = line.acrossX;
    const int majorLo = acrossX ? box.left() : box.top(), majorHi = acrossX ? box.right() : box.bottom();
    const int minorLo = acrossX ? box.top() : box.left(), minorHi = acrossX ? box.bottom() : box.right();
    const auto [reachLo, reachHi] = minorReach(line);
    if constexpr (std::is_same_v<Clip, RectClip>) {
        if (line.first >= majorLo && line.last <= majorHi && reachLo >= minorLo && reachHi <= minorHi) {
            if (acrossX)
                drawInside<true>(target, line);
            else
                drawInside<false>(target, line);
            return;
        }
    }
    int from = std::max(line.first, majorLo), to = std::min(line.last, majorHi);
    if (line.slope != 0) {
        // Where the height passes the box's minor sides, a column either way to spare.
        const double enter = (double(minorLo - 1) * 65536 - double(line.height)) / double(line.slope);
        const double leave = (double(minorHi + 1) * 65536 - double(line.height)) / double(line.slope);
        const double lo = std::floor(std::min(enter, leave)), hi = std::ceil(std::max(enter, leave));
        if (line.first + lo - 1 > from)
            from = int(line.first + lo - 1);
        if (line.first + hi + 1 < to)
            to = int(line.first + hi + 1);
    } else if (reachHi < minorLo || reachLo > minorHi) {
        return;
    }
    walkColumns(line, from, to, [&](int column, int row, unsigned upper, unsigned lower) {
        const int x = acrossX ? column : row, y = acrossX ? row : column;
        if (upper != 0 && clip.contains(x, y))
            target.blend(x, y, upper);
        const int nextX = acrossX ? x : x + 1, nextY = acrossX ? y + 1 : y;
        if (lower != 0 && clip.contains(nextX, nextY))
            target.blend(nextX, nextY, lower);
    });
}

// Draws one line: cut to the device with a pixel to spare, as Qt cuts it, then put on the grid.
template <typename Clip>
void drawLine(const PixelTarget& target, Clip& clip, const QSize& device, QPointF a, QPointF b)
{
    double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    if (!cutAlong(ax, ay, bx, by, -1, device.width() + 1) || !cutAlong(ay, ax, by, bx, -1, device.height() + 1))
        return;
    // Ends far enough off (or not numbers) leave nothing the grid can hold; cut ends lie
    // within a pixel of the device, so their sum is finite exactly when each of them is.
    if (!std::isfinite(ax + ay + bx + by))
        return;
    if (const std::optional<GridLine> line = gridLine(onGrid(ax), onGrid(ay), onGrid(bx), onGrid(by)))
        drawGridLine(target, clip, *line);
}

// The lines between consecutive points, and back to the first when closed; a line of no
// length draws nothing.
template <typename Clip, typename Points>
void drawLines(const PixelTarget& target, Clip& clip, const QSize& device, const Points& points, bool closed)
{
    const std::size_t count = points.size();
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (points[i] != points[i + 1])
            drawLine(target, clip, device, points[i], points[i + 1]);
    if (closed && count > 2 && points[count - 1] != points[0])
        drawLine(target, clip, device, points[count - 1], points[0]);
}

// The image a thin line is drawn on straight, when the painter draws on one as
// strokeThinPolyline needs.
QImage* thinTarget(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.testRenderHint(QPainter::Antialiasing)
        || !painter.transform().isIdentity() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    if (image->width() >= kLimit || image->height() >= kLimit)
        return nullptr;
    return image;
}

// Runs draw(target, clip, device size) with the clip as the fastest lookup that holds it.
template <typename Draw>
bool drawThin(QPainter& painter, const QColor& color, const QRegion* region, Draw draw)
{
    QImage* image = thinTarget(painter);
    if (!image || color.alpha() != 255)
        return false;
    const PixelTarget target(*image, color.rgba());
    const QRect device = image->rect();
    if (!region || region->rectCount() <= 1) {
        RectClip clip(region ? region->boundingRect() & device : device);
        if (!clip.bounds().isEmpty())
            draw(target, clip, device.size());
        return true;
    }
    RegionClip clip(*region, device);
    if (!clip.bounds().isEmpty())
        draw(target, clip, device.size());
    return true;
}

// A cubic's lines as Qt's cosmetic drawer lays them: the curve halved until each control
// point lies off the line between its ends by less than a quarter of that line's length along
// the axes (as cross products with it), ten halvings at most (a curve whose control points
// reach a quarter of a million pixels off still comes out flat enough).
constexpr double kCurveTolerance = 0.25;
constexpr int kMostHalvings = 10;

bool flatEnough(const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to)
{
    const QPointF chord = to - from;
    auto offChord = [&](const QPointF& p) {
        const QPointF d = p - from;
        return std::abs(d.x() * chord.y() - d.y() * chord.x());
    };
    return std::max(offChord(c1), offChord(c2)) < kCurveTolerance * (std::abs(chord.x()) + std::abs(chord.y()));
}

void addCurveLines(const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to, int halvings,
                   std::vector<QPointF>& points)
{
    if (halvings == 0 || flatEnough(from, c1, c2, to)) {
        points.push_back(to);
        return;
    }
    const QPointF a = (from + c1) / 2, b = (c1 + c2) / 2, d = (c2 + to) / 2;
    const QPointF ab = (a + b) / 2, bd = (b + d) / 2, middle = (ab + bd) / 2;
    addCurveLines(from, a, ab, middle, halvings - 1, points);
    addCurveLines(middle, bd, d, to, halvings - 1, points);
}

// Calls draw(points) for each figure of a path, its curves laid as lines.
template <typename Draw>
void forEachFigure(const QPainterPath& path, Draw draw)
{
    thread_local std::vector<QPointF> points;
    points.clear();
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            draw(points);
            points.assign(1, e);
        } else if (e.isCurveTo() && i + 2 < count && !points.empty()) {
            addCurveLines(points.back(), e, path.elementAt(i + 1), path.elementAt(i + 2), kMostHalvings, points);
            i += 2;
        } else {
            points.push_back(e);
        }
    }
    draw(points);
}

} // namespace

bool thinSolidPen(const QPen& pen)
{
    return pen.isCosmetic() && pen.widthF() <= 1.0 && pen.style() == Qt::SolidLine && pen.capStyle() == Qt::FlatCap
        && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255;
}

bool strokeThinPolyline(QPainter& painter, const QColor& color, const QRegion* clip,
                        std::span<const QPointF> vertices, bool closed)
{
    return drawThin(painter, color, clip, [&](const PixelTarget& target, auto& clip, const QSize& device) {
        drawLines(target, clip, device, vertices, closed);
    });
}

bool strokeThinPath(QPainter& painter, const QColor& color, const QRegion* clip, const QPainterPath& figure)
{
    return drawThin(painter, color, clip, [&](const PixelTarget& target, auto& clip, const QSize& device) {
        forEachFigure(figure, [&](const std::vector<QPointF>& points) { drawLines(target, clip, device, points, false); });
    });
}

} // namespace emf
