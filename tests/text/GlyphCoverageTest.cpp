// Glyph runs blended through a coverage mask (GlyphCoverage.h): large condensed glyphs come
// from the player's coverage cache and must blend as Qt's own drawing would, a translucent
// colour letting the paper through.

#include "GlyphCoverage.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <functional>

namespace {

QImage drawn(const std::function<void(QPainter&)>& draw)
{
    QImage image(400, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter);
    return image;
}

TEST(GlyphCoverage, LargeCondensedRunBlendsTranslucentColourAsQtDoes)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(160);
    const QRawFont raw = QRawFont::fromFont(font);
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

} // namespace
