// Glyph runs blended through a coverage mask (GlyphCoverage.h): large condensed glyphs come
// from the player's coverage cache and must blend as Qt's own drawing would, a translucent
// colour letting the paper through; runs too large for a mask or glyphs too large to keep are
// filled as outlines by the player's rasterizer and must land where Qt's would.

#include "GlyphCoverage.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Arial (or the face standing in for it) at an em of pixelSize pixels.
QRawFont arialAt(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return QRawFont::fromFont(font);
}

QImage drawn(const std::function<void(QPainter&)>& draw, QSize size = QSize(400, 240))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter);
    return image;
}

TEST(GlyphCoverage, LargeCondensedRunBlendsTranslucentColourAsQtDoes)
{
    const QRawFont raw = arialAt(160);
    ASSERT_TRUE(raw.isValid());
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(raw.glyphIndexesForString(QStringLiteral("HIH")));
    run.setPositions({QPointF(20, 180), QPointF(160, 180), QPointF(220, 180)});
    const QTransform condensed = QTransform::fromScale(0.45, 1);
    const QColor halfRed(255, 0, 0, 128);

    const QImage ours = drawn([&](QPainter& p) { emf::drawGlyphRunWithCurve(p, run, condensed, halfRed, emf::linearCoverage()); });
    const QImage qt = drawn([&](QPainter& p) {
        p.setTransform(condensed);
        p.setPen(halfRed);
        p.drawGlyphRun(QPointF(), run);
    });
    int oursInk = 0, qtInk = 0, darkest = 255;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb p = ours.pixel(x, y);
            ASSERT_EQ(qRed(p), 255) << x << "," << y;
            ASSERT_EQ(qGreen(p), qBlue(p)) << x << "," << y;
            darkest = std::min(darkest, qGreen(p));
            oursInk += qGreen(p) < 200;
            qtInk += qGreen(qt.pixel(x, y)) < 200;
        }
    // Fully covered pixels take half the colour, as the pen's alpha says.
    EXPECT_NEAR(darkest, 127, 2);
    EXPECT_GT(qtInk, 1000);
    EXPECT_NEAR(oursInk, qtInk, qtInk / 50);
}

struct LargeRunCase {
    const char* name;
    const char* text;
    double scale;   // the run's glyphs are drawn at 2048 px, scaled by this
    QSize page;
};

class LargeGlyphRun : public testing::TestWithParam<LargeRunCase> {};

TEST_P(LargeGlyphRun, LandsWhereQtDrawsIt)
{
    const LargeRunCase c = GetParam();
    const QRawFont raw = arialAt(2048);
    ASSERT_TRUE(raw.isValid());
    QGlyphRun run;
    run.setRawFont(raw);
    const QList<quint32> indexes = raw.glyphIndexesForString(QString::fromLatin1(c.text));
    QList<QPointF> positions;
    for (qsizetype i = 0; i < indexes.size(); ++i)
        positions.append(QPointF(40 + 1100 * i, 1800));
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    const QTransform shape = QTransform::fromScale(c.scale, c.scale);
    const QColor halfBlue(0, 0, 255, 128);

    const QImage ours = drawn([&](QPainter& p) { emf::drawGlyphRunWithCurve(p, run, shape, halfBlue, emf::linearCoverage()); },
                              c.page);
    const QImage qt = drawn(
        [&](QPainter& p) {
            p.setTransform(shape);
            p.setPen(halfBlue);
            p.drawGlyphRun(QPointF(), run);
        },
        c.page);
    int qtInk = 0, apart = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
        for (int x = 0; x < ours.width(); ++x) {
            qtInk += qRed(b[x]) < 200;
            apart += std::abs(qRed(a[x]) - qRed(b[x])) > 16 || std::abs(qBlue(a[x]) - qBlue(b[x])) > 16;
        }
    }
    EXPECT_GT(qtInk, 100000);
    // Edge pixels may differ by a few levels where the grids differ, never by what is drawn.
    EXPECT_LT(apart, qtInk / 1000);
}

INSTANTIATE_TEST_SUITE_P(GlyphCoverage, LargeGlyphRun,
                         // Four glyphs of a 2048 px em span more pixels than a mask surface
                         // grows to; one glyph of a 2250 px em fits a mask but no cache.
                         testing::Values(LargeRunCase{"RunLargerThanAMask", "HIHH", 1.0, QSize(3400, 2000)},
                                         LargeRunCase{"GlyphTooLargeToKeep", "I", 1.1, QSize(700, 2100)}),
                         [](const testing::TestParamInfo<LargeRunCase>& info) { return info.param.name; });

} // namespace
