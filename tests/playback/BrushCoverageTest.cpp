// Fills with brushes of many colours go through the player's rasterizer (CoverageFill.h's
// fillBrushed), the colours asked of Qt (BrushColours.h): every pixel must come out as Qt's
// own fill of the same figure with the same brush, brush origin and clip, but for the level
// or two of coverage by which the two rasterizers' edges differ.

#include "CoverageFill.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const QSize kSurface(96, 80);
const QRgb kBackground = qRgb(250, 240, 10);
// A level or two of coverage apart on the edges, times the brush's contrast with the page,
// and a gradient's colour a level apart where Qt's step along a row starts elsewhere.
constexpr int kEdgeRounding = 4;

QImage tileOf(int width, int height, bool withHoles)
{
    QImage tile(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.setPixel(x, y, withHoles && (x + y) % 3 == 0 ? 0u : qRgb(40 * x % 256, 30 * y % 256, 200));
    return tile;
}

QBrush textureBrush(const QTransform& transform, bool withHoles)
{
    QBrush brush(tileOf(7, 5, withHoles));
    brush.setTransform(transform);
    return brush;
}

QBrush linear(QGradient::Spread spread, int alpha)
{
    QLinearGradient gradient(10, 5, 30, 25);
    gradient.setColorAt(0, QColor(200, 20, 20, alpha));
    gradient.setColorAt(0.6, QColor(20, 200, 60, alpha));
    gradient.setColorAt(1, QColor(20, 20, 220, alpha));
    gradient.setSpread(spread);
    QBrush brush(gradient);
    brush.setTransform(QTransform().rotate(20).scale(1.5, 0.8).translate(3, 2));
    return brush;
}

QBrush radial()
{
    QRadialGradient gradient(48, 40, 30, 40, 35);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(10, 10, 90));
    return QBrush(gradient);
}

struct BrushCase {
    std::string name;
    QBrush brush;
};

std::vector<BrushCase> brushes()
{
    return {
        {"hatch", QBrush(QColor(30, 60, 200), Qt::DiagCrossPattern)},
        {"dense_pattern", QBrush(QColor(200, 30, 60, 160), Qt::Dense5Pattern)},
        {"texture_moved", textureBrush(QTransform::fromTranslate(3, -2), false)},
        {"texture_with_holes", textureBrush(QTransform::fromTranslate(-11, 4), true)},
        {"texture_half_pixel", textureBrush(QTransform::fromTranslate(2.5, 1.5), false)},
        {"linear_pad", linear(QGradient::PadSpread, 255)},
        {"linear_repeat", linear(QGradient::RepeatSpread, 255)},
        {"linear_reflect_translucent", linear(QGradient::ReflectSpread, 140)},
        {"radial", radial()},
    };
}

struct FigureCase {
    std::string name;
    QPainterPath path;
};

std::vector<FigureCase> figures()
{
    QPainterPath star;
    star.moveTo(48.3, 3.5);
    for (int i = 1; i < 5; ++i)
        star.lineTo(48.3 + 44 * std::sin(i * 4 * M_PI / 5), 41.5 - 38 * std::cos(i * 4 * M_PI / 5));
    star.closeSubpath();
    QPainterPath windingStar = star;
    windingStar.setFillRule(Qt::WindingFill);
    QPainterPath rectangle;
    rectangle.addRect(QRectF(6.25, 9.5, 70.5, 55.75));
    QPainterPath sliver;
    sliver.moveTo(2, 78);
    sliver.lineTo(94, 2);
    sliver.lineTo(90, 2);
    sliver.closeSubpath();
    return {{"odd_even_star", star}, {"winding_star", windingStar}, {"rectangle", rectangle}, {"sliver", sliver}};
}

struct Setting {
    QPointF brushOrigin;
    std::optional<QRegion> clip;
};

QImage filled(const BrushCase& brush, const QPainterPath& figure, const Setting& setting, bool ours)
{
    QImage image(kSurface, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrushOrigin(setting.brushOrigin);
    if (setting.clip)
        painter.setClipRegion(*setting.clip);
    if (ours)
        EXPECT_TRUE(emf::fillBrushed(painter, figure, brush.brush)) << brush.name;
    else
        painter.fillPath(figure, brush.brush);
    return image;
}

// Every brush over every figure, with the brush origin moved and through a clip of two
// rectangles: the same pixels as Qt's fill, the clip's outside untouched.
TEST(BrushCoverage, FillsAsQtFillsEachBrush)
{
    const QRegion clip = QRegion(0, 0, 40, 44) + QRegion(52, 20, 30, 60);
    const Setting settings[] = {{{0, 0}, std::nullopt}, {{5, -3}, std::nullopt}, {{-2, 7}, clip}};
    for (const BrushCase& brush : brushes())
        for (const FigureCase& figure : figures())
            for (const Setting& setting : settings) {
                const QImage qt = filled(brush, figure.path, setting, false);
                const QImage ours = filled(brush, figure.path, setting, true);
                int worst = 0;
                QPoint worstAt;
                for (int y = 0; y < kSurface.height(); ++y)
                    for (int x = 0; x < kSurface.width(); ++x) {
                        const QRgb a = qt.pixel(x, y), b = ours.pixel(x, y);
                        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                std::abs(qBlue(a) - qBlue(b))});
                        if (d > worst) {
                            worst = d;
                            worstAt = QPoint(x, y);
                        }
                        if (setting.clip && !setting.clip->contains(QPoint(x, y))) {
                            ASSERT_EQ(b, kBackground) << brush.name << " " << figure.name << " outside the clip";
                        }
                    }
                EXPECT_LE(worst, kEdgeRounding) << brush.name << " over " << figure.name << " origin "
                                                << setting.brushOrigin.x() << "," << setting.brushOrigin.y()
                                                << (setting.clip ? " clipped" : "") << ", worst at " << worstAt.x()
                                                << "," << worstAt.y();
            }
}

// What the painter cannot take through the page's pixels stays Qt's to fill.
TEST(BrushCoverage, LeavesToQtWhatItCannotBlend)
{
    const QPainterPath figure = figures().front().path;
    QImage image(kSurface, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(emf::fillBrushed(painter, figure, Qt::NoBrush));
    QLinearGradient onFigure(0, 0, 1, 1);
    onFigure.setCoordinateMode(QGradient::ObjectMode);
    EXPECT_FALSE(emf::fillBrushed(painter, figure, onFigure)) << "a gradient laid over the figure's bounds";
    EXPECT_FALSE(emf::fillBrushed(painter, figure, textureBrush(QTransform().rotate(30), false))) << "turned texture";
    painter.setOpacity(0.5);
    EXPECT_FALSE(emf::fillBrushed(painter, figure, radial())) << "translucent painter";
    painter.setOpacity(1);
    painter.setTransform(QTransform::fromScale(2, 2));
    EXPECT_FALSE(emf::fillBrushed(painter, figure, radial())) << "painter transform";
}

} // namespace
