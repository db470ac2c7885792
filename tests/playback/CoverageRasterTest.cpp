// The player's rasterizer (CoverageRaster.h) gives every pixel the exact area of it inside the
// figure. The reference here is brute force: each figure's outlines are cut to each pixel's
// square and their signed areas summed, which is the pixel's coverage wherever the winding
// inside the pixel is 0 or one other value (every case below keeps to that).

#include "CoverageFill.h"
#include "CoverageRaster.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Outline = std::vector<QPointF>;

// One level of 255, and the float sums' rounding over a row.
constexpr int kTolerance = 1;

// The signed area of an outline's part inside the square [x, x + 1) x [y, y + 1), cut by
// Sutherland-Hodgman against each side in turn.
double areaInPixel(const Outline& outline, int x, int y)
{
    Outline points = outline;
    auto cut = [&](auto inside, auto meet) {
        Outline kept;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF& a = points[i];
            const QPointF& b = points[(i + 1) % points.size()];
            if (inside(a))
                kept.push_back(a);
            if (inside(a) != inside(b))
                kept.push_back(meet(a, b));
        }
        points = std::move(kept);
    };
    auto alongX = [](double edge) {
        return [edge](const QPointF& a, const QPointF& b) {
            return QPointF(edge, a.y() + (b.y() - a.y()) * (edge - a.x()) / (b.x() - a.x()));
        };
    };
    auto alongY = [](double edge) {
        return [edge](const QPointF& a, const QPointF& b) {
            return QPointF(a.x() + (b.x() - a.x()) * (edge - a.y()) / (b.y() - a.y()), edge);
        };
    };
    cut([&](const QPointF& p) { return p.x() >= x; }, alongX(x));
    cut([&](const QPointF& p) { return p.x() <= x + 1; }, alongX(x + 1));
    cut([&](const QPointF& p) { return p.y() >= y; }, alongY(y));
    cut([&](const QPointF& p) { return p.y() <= y + 1; }, alongY(y + 1));
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % points.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

int referenceAlpha(const std::vector<Outline>& figure, int x, int y, Qt::FillRule rule)
{
    double area = 0;
    for (const Outline& outline : figure)
        area += areaInPixel(outline, x, y);
    double coverage = std::abs(area);
    if (rule == Qt::OddEvenFill && coverage > 1) {
        coverage -= 2 * std::floor(coverage / 2);
        if (coverage > 1)
            coverage = 2 - coverage;
    }
    return int(std::min(coverage, 1.0) * 255 + 0.5);
}

// What the rasterizer hands over, pixel by pixel.
struct CoverageMap {
    std::map<std::pair<int, int>, int> alpha;
    void span(int y, int x, std::span<const std::uint8_t> a)
    {
        for (std::size_t i = 0; i < a.size(); ++i)
            add(x + int(i), y, a[i]);
    }
    void run(int y, int x, int count, std::uint8_t a)
    {
        for (int i = 0; i < count; ++i)
            add(x + i, y, a);
    }
    void add(int x, int y, int a)
    {
        EXPECT_FALSE(alpha.contains({x, y})) << "pixel " << x << "," << y << " handed over twice";
        alpha[{x, y}] = a;
    }
};

CoverageMap rasterize(const std::vector<Outline>& figure, const QRect& box, Qt::FillRule rule)
{
    emf::CoverageRaster raster;
    raster.begin(box);
    for (const Outline& outline : figure) {
        raster.moveTo(outline[0]);
        for (std::size_t i = 1; i < outline.size(); ++i)
            raster.lineTo(outline[i]);
    }
    CoverageMap map;
    raster.sweep(rule, map);
    return map;
}

Outline square(double left, double top, double size, bool clockwise = true)
{
    Outline o{{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
    if (!clockwise)
        std::reverse(o.begin(), o.end());
    return o;
}

// Teeth side by side along a row, their slanted sides crossing it many times: what each adds
// must not drift over the row.
std::vector<Outline> comb(int teeth)
{
    std::vector<Outline> figure;
    for (int i = 0; i < teeth; ++i)
        figure.push_back({{2 * i + 0.3, 0.2}, {2 * i + 1.45, 5.9}, {2 * i + 0.1, 5.6}});
    return figure;
}

struct Case {
    std::string name;
    std::vector<Outline> figure;
    Qt::FillRule rule = Qt::WindingFill;
    QRect box{0, 0, 24, 20};
};

std::vector<Case> cases()
{
    return {
        {"whole-pixel square", {square(3, 4, 6)}},
        {"square off the grid", {square(3.3, 4.7, 5.9)}},
        {"thin sliver", {{{2.2, 1.1}, {2.6, 1.1}, {9.9, 18.4}, {9.5, 18.4}}}},
        {"shallow triangle", {{{0.5, 5.2}, {23.4, 7.9}, {1.2, 6.1}}}},
        {"steep triangle", {{{11.3, 0.2}, {12.1, 19.7}, {10.8, 9.5}}}},
        {"within one pixel", {{{5.1, 5.1}, {5.9, 5.4}, {5.3, 5.8}}}},
        {"star, both windings", {{{12, 1}, {17.3, 18.2}, {3.1, 7.6}, {20.9, 7.6}, {6.7, 18.2}}}},
        {"hole against the winding", {square(2, 2, 16), square(6.5, 6.5, 6, false)}},
        {"hole under odd-even", {square(2, 2, 16), square(6.5, 6.5, 6)}, Qt::OddEvenFill},
        {"reaching past every side", {{{-7.5, -3.2}, {40.1, 2.6}, {30.2, 31.7}, {-5.3, 25.4}}}},
        {"left of the box only", {square(-10, 3, 6.4)}},
        {"box away from the origin", {square(103.25, 51.5, 9.1)}, Qt::WindingFill, QRect(100, 50, 16, 12)},
        {"a box wider than a row of touch bits", {{{1.5, 0.5}, {150.2, 2.5}, {149.1, 6.25}, {0.75, 5.5}}},
         Qt::WindingFill, QRect(0, 0, 160, 8)},
        {"three windings under odd-even", {square(2, 2, 12), square(4, 4, 12), square(6, 6, 12)}, Qt::OddEvenFill},
        {"a row crossed by hundreds of edges", comb(150), Qt::WindingFill, QRect(0, 0, 304, 6)},
        {"taller than a band", {{{3.5, 0.2}, {9.7, 0.2}, {12.1, 79.8}, {1.3, 70.4}}}, Qt::WindingFill, QRect(0, 0, 16, 80)},
    };
}

TEST(CoverageRaster, EveryPixelHoldsItsAreaInsideTheFigure)
{
    for (const Case& c : cases()) {
        const CoverageMap ours = rasterize(c.figure, c.box, c.rule);
        int worst = 0;
        for (int y = c.box.top(); y <= c.box.bottom(); ++y)
            for (int x = c.box.left(); x <= c.box.right(); ++x) {
                const auto found = ours.alpha.find({x, y});
                const int got = found == ours.alpha.end() ? 0 : found->second;
                const int want = referenceAlpha(c.figure, x, y, c.rule);
                worst = std::max(worst, std::abs(got - want));
                ASSERT_LE(std::abs(got - want), kTolerance) << c.name << " at " << x << "," << y;
            }
        for (const auto& [pixel, alpha] : ours.alpha)
            EXPECT_TRUE(c.box.contains(pixel.first, pixel.second)) << c.name << ": a pixel outside the box";
    }
}

// A rectangle along the axes is swept without edges, to the same coverage.
TEST(CoverageRaster, RectanglesCoverAsTheirEdgesDo)
{
    const QRect box(0, 0, 24, 20);
    const std::vector<QRectF> rectangles = {
        {3, 4, 6, 5},         {3.3, 4.7, 5.9, 2.1}, {5.2, 5.1, 0.5, 0.6}, {5.25, 2, 1, 9.5},
        {2, 5.5, 14.25, 0.5}, {-4.5, -2.5, 9, 30}, {20.5, 15.5, 10, 10}, {7, 7, 1, 1},
    };
    for (const QRectF& r : rectangles) {
        emf::CoverageRaster raster;
        raster.begin(box);
        raster.setRectangle(r);
        CoverageMap ours;
        raster.sweep(Qt::WindingFill, ours);
        const Outline outline{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const auto found = ours.alpha.find({x, y});
                const int got = found == ours.alpha.end() ? 0 : found->second;
                ASSERT_LE(std::abs(got - referenceAlpha({outline}, x, y, Qt::WindingFill)), kTolerance)
                    << "rectangle " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " at " << x
                    << "," << y;
            }
    }
}

// A figure fills the painter's image straight, through its clip region, as Qt would fill it.
TEST(CoverageRaster, FillsThroughThePaintersClipAsQtDoes)
{
    QPainterPath figure;
    figure.moveTo(4.5, 3.5);
    figure.lineTo(70.5, 10.5);
    figure.lineTo(60.25, 45.75);
    figure.lineTo(40.5, 70.5);
    figure.lineTo(2.5, 50.5);
    figure.closeSubpath();
    QRegion clip = QRegion(0, 0, 40, 40) + QRegion(50, 20, 30, 60);
    auto filled = [&](bool ours, const QColor& colour) {
        QImage image(80, 80, QImage::Format_RGB32);
        image.fill(QColor(250, 240, 10));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.setClipRegion(clip);
        if (ours)
            EXPECT_TRUE(emf::fillSolid(painter, figure, painter.brush()));
        else
            painter.drawPath(figure);
        return image;
    };
    for (const QColor& colour : {QColor(20, 60, 200), QColor(20, 60, 200, 128)}) {
        const QImage qt = filled(false, colour), ours = filled(true, colour);
        int worst = 0;
        QPoint worstAt;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const QRgb a = qt.pixel(x, y), b = ours.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                if (d > worst) { worst = d; worstAt = QPoint(x, y); }
                if (!clip.contains(QPoint(x, y))) {
                    ASSERT_EQ(b, qRgb(250, 240, 10)) << "outside the clip at " << x << "," << y;
                }
            }
        // Qt's 1/64 grid moves a pixel's coverage by a level or two.
        EXPECT_LE(worst, 3) << "alpha " << colour.alpha() << " worst at " << worstAt.x() << "," << worstAt.y();
    }
}

} // namespace

// A translucent colour lands on every pixel as the colour scaled by the pixel's coverage laid
// over it (as the painter's source-over lays a premultiplied colour), whether the pixel is in
// a span or a run, four at a time or one: figures whose edges give every level of coverage,
// and long runs of partial rows, over a background of every channel value.
TEST(CoverageRaster, TranslucentColoursLayEveryPixelAsOneAtATime)
{
    auto scaled = [](QRgb c, int a) {
        return qRgba((qRed(c) * a + 127) / 255, (qGreen(c) * a + 127) / 255, (qBlue(c) * a + 127) / 255,
                     (qAlpha(c) * a + 127) / 255);
    };
    const std::vector<std::vector<QPointF>> figures = {
        {{1.5, 0.25}, {250.5, 3.75}, {200.25, 40.5}, {3.5, 38.75}},
        {{120, 0.5}, {150.3, 38.2}, {0.2, 14.6}, {255.7, 11.1}, {21.4, 39.3}},
        {{0.5, 0.5}, {255.5, 0.5}, {255.5, 1.25}, {0.5, 39.9}},
    };
    QImage background(256, 40, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(x, (x * 37 + y * 11) & 255, (255 - x + y * 5) & 255));
    for (const QColor& colour : {QColor(200, 30, 90, 1), QColor(20, 240, 120, 77), QColor(255, 255, 255, 128),
                                 QColor(0, 0, 0, 200), QColor(90, 150, 10, 254)}) {
        const QRgb premultiplied = qPremultiply(colour.rgba());
        for (std::size_t f = 0; f < figures.size(); ++f) {
            QImage image = background;
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                ASSERT_TRUE(emf::fillSolid(painter, figures[f], Qt::WindingFill, colour));
            }
            const CoverageMap coverage = rasterize({figures[f]}, image.rect(), Qt::WindingFill);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const auto found = coverage.alpha.find({x, y});
                    const QRgb under = background.pixel(x, y);
                    QRgb want = under;
                    if (found != coverage.alpha.end() && found->second != 0) {
                        const QRgb source = scaled(premultiplied, found->second);
                        const QRgb rest = scaled(under, 255 - qAlpha(source));
                        want = qRgba(qRed(source) + qRed(rest), qGreen(source) + qGreen(rest),
                                     qBlue(source) + qBlue(rest), qAlpha(source) + qAlpha(rest));
                    }
                    ASSERT_EQ(image.pixel(x, y), want) << "figure " << f << ", alpha " << colour.alpha() << " at " << x
                                                       << "," << y;
                }
        }
    }
}

// A painter clipped to a part of the page (a band drawn on a thread of its own, or the page's
// own clip) must give that part the coverage a painter over the whole page gives it: the sums
// may not change with the rows or columns the box starts at. The figures are a page's slanted
// stripes, whose edges start far above the clip and cross its sides, under the page's own clip
// ending at row 877.
TEST(CoverageRaster, PixelsCoverAlikeWhereverTheClipCutsTheFigure)
{
    const std::vector<std::vector<QPointF>> figures = {
        {{747.29166666666663, 736}, {519.29166666666663, 880}, {527.29166666666663, 880}, {755.29166666666663, 736}},
        {{596, 1017.8585858585859}, {794, 875.85858585858591}, {794, 879.85858585858591}, {596, 1021.8585858585859}},
        {{596, 875.86111111111109}, {794, 732.86111111111109}, {794, 737.85858585858591}, {596, 879.85858585858591}},
        {{596, 1004.8585858585859}, {794, 862.85858585858591}, {794, 866.85858585858591}, {596, 1008.8585858585859}},
    };
    const int bottom = 877;
    auto filled = [&](const std::vector<QPointF>& figure, const QRect& clip) {
        QImage image(1240, 1000, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(clip);
        EXPECT_TRUE(emf::fillSolid(painter, figure, Qt::WindingFill, QColor(Qt::black)));
        return image;
    };
    const std::vector<QRect> clips = {
        QRect(0, 877, 1240, 1), QRect(0, 870, 1240, 8), QRect(0, 801, 1240, 77), QRect(0, 737, 1240, 141),
        QRect(600, 737, 97, 141), QRect(701, 0, 539, 878), QRect(530, 850, 3, 28),
    };
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const QImage whole = filled(figures[f], QRect(0, 0, 1240, bottom + 1));
        for (const QRect& clip : clips) {
            const QImage part = filled(figures[f], clip);
            for (int y = clip.top(); y <= clip.bottom(); ++y) {
                const std::size_t from = std::size_t(clip.left()) * 4, bytes = std::size_t(clip.width()) * 4;
                ASSERT_EQ(std::memcmp(whole.constScanLine(y) + from, part.constScanLine(y) + from, bytes), 0)
                    << "figure " << f << ", row " << y << " under the clip " << clip.x() << "," << clip.y() << " "
                    << clip.width() << "x" << clip.height();
            }
        }
    }
}

// The rasterizer's speed-ups must not move a pixel: these figures cover every way an edge
// crosses its rows (within a column, across a few or many, vertical on and off whole pixels,
// across the box's sides and left of it, starting and ending inside rows, over several bands)
// and every way a row is handed over (varying spans, runs of partial, full and no coverage,
// gaps either side of the shortest run), under both rules, opaque and translucent, through a
// clip region. Each is drawn over a background where every pixel differs, and the image is
// checked against its fingerprint from before.
namespace pinned {

// FNV-1a over bytes.
std::uint64_t fingerprint(const void* data, std::size_t size, std::uint64_t hash = 1469598103934665603ull)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::uint64_t fingerprint(const QImage& image)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y)
        hash = fingerprint(image.constScanLine(y), std::size_t(image.width()) * 4, hash);
    return hash;
}

// Points from a fixed sequence (mt19937's output is the same everywhere), in [0, 1).
class Points {
public:
    double next() { return double(generator_() >> 5) / double(1u << 27); }
    QPointF within(const QRectF& r) { return {r.left() + next() * r.width(), r.top() + next() * r.height()}; }
    // On the 1/64 grid, where areas come out on exact halves more often.
    QPointF onGrid(const QRectF& r) { const QPointF p = within(r); return {std::round(p.x() * 64) / 64, std::round(p.y() * 64) / 64}; }

private:
    std::mt19937 generator_{12345};
};

QImage background()
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5 + x * 3) & 255, (x * y) & 255));
    return image;
}

struct Picture {
    const char* name;
    std::function<void(QPainter&, Points&)> draw;
    std::uint64_t expected;
};

std::vector<QPointF> polygon(Points& points, int corners, const QRectF& within, bool grid)
{
    std::vector<QPointF> p;
    for (int i = 0; i < corners; ++i)
        p.push_back(grid ? points.onGrid(within) : points.within(within));
    return p;
}

// Many small figures, as a page of thousands has them.
void smallFigures(QPainter& painter, Points& points, Qt::FillRule rule, const QColor& colour, bool grid)
{
    for (int i = 0; i < 300; ++i) {
        const QPointF at = points.within(QRectF(-10, -10, 330, 250));
        const double size = 1 + points.next() * (i % 3 == 0 ? 40 : 8);
        const auto figure = polygon(points, 3 + i % 5, QRectF(at, QSizeF(size, size * (0.5 + points.next() * 3))), grid);
        EXPECT_TRUE(emf::fillSolid(painter, figure, rule, colour));
    }
}

std::vector<Picture> pictures()
{
    const QColor opaque(20, 60, 200), translucent(200, 30, 90, 100);
    return {
        {"small figures, winding, opaque",
         [=](QPainter& p, Points& r) { smallFigures(p, r, Qt::WindingFill, opaque, false); }, 11485653944129948860u},
        {"small figures on the grid, odd-even, translucent",
         [=](QPainter& p, Points& r) { smallFigures(p, r, Qt::OddEvenFill, translucent, true); }, 16346288595816476309u},
        {"large self-crossing figures",
         [=](QPainter& p, Points& r) {
             for (int i = 0; i < 6; ++i)
                 EXPECT_TRUE(emf::fillSolid(p, polygon(r, 7 + i, QRectF(-40, -30, 400, 300), i % 2 == 0),
                                            i < 3 ? Qt::WindingFill : Qt::OddEvenFill, i % 2 ? translucent : opaque));
         }, 17120899344135176560u},
        {"vertical and level sides, on and off whole pixels",
         [=](QPainter& p, Points&) {
             for (double x : {10.0, 40.5, 70.25, 100.75, 130.0 + 1.0 / 3}) {
                 const std::vector<QPointF> slab{{x, 3.5}, {x + 21, 3.5}, {x + 21, 200.25}, {x, 230}};
                 EXPECT_TRUE(emf::fillSolid(p, slab, Qt::WindingFill, opaque));
                 const std::vector<QPointF> upwards{{x + 5, 238}, {x + 5, 1.75}, {x + 14.5, 20}, {x + 14.5, 210}};
                 EXPECT_TRUE(emf::fillSolid(p, upwards, Qt::WindingFill, translucent));
             }
             // Rectangles along the axes, whole and partial.
             for (const QRectF& rect : {QRectF(200.5, 10.25, 80, 30.5), QRectF(210, 60, 40, 40), QRectF(-5.5, 150.5, 330, 7.75),
                                        QRectF(250.2, 120.7, 0.4, 60.1)})
                 EXPECT_TRUE(emf::fillSolid(p, std::vector<QPointF>{rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                                                    rect.bottomLeft()},
                                            Qt::WindingFill, opaque));
         }, 18123540906968396816u},
        {"thin slivers, steep and shallow",
         [=](QPainter& p, Points& r) {
             for (int i = 0; i < 40; ++i) {
                 const QPointF a = r.within(QRectF(-20, -20, 360, 280)), b = r.within(QRectF(-20, -20, 360, 280));
                 const double w = 0.3 + r.next() * 1.5;
                 EXPECT_TRUE(emf::fillSolid(p, std::vector<QPointF>{a, b, b + QPointF(w, 0.2), a + QPointF(w, 0)},
                                            Qt::WindingFill, i % 3 ? opaque : translucent));
             }
         }, 13349558439900037855u},
        {"gaps across a row, short and long",
         [=](QPainter& p, Points&) {
             QPainterPath teeth;
             for (int i = 0; i < 24; ++i) {
                 const double x = 3.5 + i * (6 + i);
                 teeth.moveTo(x, 5.5 + i);
                 teeth.lineTo(x + 4.25, 4.75);
                 teeth.lineTo(x + 3 + i % 4, 180.5 - i);
                 teeth.lineTo(x - 0.5, 170);
             }
             EXPECT_TRUE(emf::fillSolid(p, teeth, opaque));
         }, 7008079727415148591u},
        {"curves",
         [=](QPainter& p, Points& r) {
             for (int i = 0; i < 8; ++i) {
                 QPainterPath path;
                 path.moveTo(r.within(QRectF(0, 0, 320, 240)));
                 for (int j = 0; j < 3; ++j)
                     path.cubicTo(r.within(QRectF(-30, -30, 380, 300)), r.within(QRectF(-30, -30, 380, 300)),
                                  r.within(QRectF(0, 0, 320, 240)));
                 path.setFillRule(i % 2 ? Qt::OddEvenFill : Qt::WindingFill);
                 EXPECT_TRUE(emf::fillSolid(p, path, i % 3 ? opaque : translucent));
                 EXPECT_TRUE(emf::fillSolidWithQtCurves(p, path.translated(3.3, 1.1), opaque));
             }
         }, 14132070830583379444u},
        {"through a clip region",
         [=](QPainter& p, Points& r) {
             p.setClipRegion(QRegion(5, 5, 100, 100) + QRegion(150, 20, 60, 200) + QRegion(40, 150, 280, 30));
             smallFigures(p, r, Qt::WindingFill, translucent, false);
             EXPECT_TRUE(emf::fillSolid(p, polygon(r, 9, QRectF(-40, -30, 400, 300), false), Qt::WindingFill, opaque));
         }, 10766450310619204576u},
        {"a hatch brush",
         [=](QPainter& p, Points& r) {
             for (int i = 0; i < 30; ++i)
                 EXPECT_TRUE(emf::fillBrushed(p, polygon(r, 5, QRectF(r.within(QRectF(-20, -20, 320, 240)), QSizeF(60, 80)), false),
                                              Qt::WindingFill, QBrush(opaque, Qt::DiagCrossPattern)));
         }, 4789183801551048442u},
    };
}

} // namespace pinned

TEST(CoverageRaster, DrawsEveryFigureAsBefore)
{
    const QImage start = pinned::background();
    for (const pinned::Picture& picture : pinned::pictures()) {
        QImage image = start;
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            pinned::Points points;
            picture.draw(painter, points);
        }
        EXPECT_EQ(pinned::fingerprint(image), picture.expected) << picture.name;
    }
}

// The same, of the coverage itself, for a box whose corner lies left of and above the origin.
TEST(CoverageRaster, CoversAsBeforeLeftOfTheOrigin)
{
    pinned::Points points;
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < 40; ++i) {
        const std::vector<Outline> figure{pinned::polygon(points, 4 + i % 4, QRectF(-60, -50, 90, 120), i % 2 == 0)};
        const CoverageMap map = rasterize(figure, QRect(-40, -30, 60, 80), i % 3 ? Qt::WindingFill : Qt::OddEvenFill);
        for (const auto& [pixel, alpha] : map.alpha) {
            const int entry[3] = {pixel.first, pixel.second, alpha};
            hash = pinned::fingerprint(entry, sizeof entry, hash);
        }
    }
    EXPECT_EQ(hash, 12700748715991138556u);
}
