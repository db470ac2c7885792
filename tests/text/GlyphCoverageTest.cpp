// Glyph runs blended through a coverage mask (GlyphCoverage.h): large condensed glyphs come
// from the player's coverage cache and must blend as Qt's own drawing would, a translucent
// colour letting the paper through; runs too large for a mask or glyphs too large to keep are
// filled as outlines by the player's rasterizer and must land where Qt's would.

#include "CoverageMask.h"
#include "GlyphCoverage.h"
#include "playback/geometry/RasterizerFeed.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QPainter>
#include <QRawFont>
#include <QRegion>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Arial (or the face standing in for it) at an em of pixelSize pixels.
QRawFont arialAt(int pixelSize, QFont::StyleStrategy strategy = QFont::PreferDefault)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(strategy);
    return QRawFont::fromFont(font);
}

// The glyphs of a text, each at its position.
QGlyphRun runOf(const QRawFont& font, const QString& text, const QList<QPointF>& positions)
{
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(font.glyphIndexesForString(text));
    run.setPositions(positions);
    return run;
}

QImage drawn(const std::function<void(QPainter&)>& draw, QSize size = QSize(400, 240),
             QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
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
    const QGlyphRun run = runOf(raw, QStringLiteral("HIH"), {QPointF(20, 180), QPointF(160, 180), QPointF(220, 180)});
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

// Large glyphs blend straight into the page's pixels: through a clip of several rectangles
// they must land inside them exactly as they land unclipped, and nowhere else, on either
// 32-bit page format.
TEST(GlyphCoverage, LargeRunBlendsOnlyInsideAClipOfManyRectangles)
{
    const QRawFont raw = arialAt(160);
    ASSERT_TRUE(raw.isValid());
    const QGlyphRun run = runOf(raw, QStringLiteral("WMW"), {QPointF(20, 180), QPointF(200, 180), QPointF(380, 180)});
    const QTransform condensed = QTransform::fromScale(0.6, 1);
    const QColor translucentGreen(0, 160, 0, 200);
    const QRegion clip = QRegion(30, 40, 90, 120) + QRegion(150, 100, 170, 60) + QRegion(250, 20, 40, 200);

    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const auto draw = [&](bool clipped) {
            return drawn(
                [&](QPainter& p) {
                    if (clipped)
                        p.setClipRegion(clip);
                    emf::drawGlyphRunWithCurve(p, run, condensed, translucentGreen, emf::greyTextCurve());
                },
                QSize(400, 240), format);
        };
        const QImage whole = draw(false), clipped = draw(true);
        int inked = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb expected = clip.contains(QPoint(x, y)) ? whole.pixel(x, y) : qRgb(255, 255, 255);
                ASSERT_EQ(clipped.pixel(x, y), expected) << format << " at " << x << "," << y;
                inked += clip.contains(QPoint(x, y)) && expected != qRgb(255, 255, 255);
            }
        EXPECT_GT(inked, 2000) << format;
    }
}

// Large aliased glyphs come from the coverage cache filled without antialiasing: every pixel
// ink or paper, where Qt's own aliased drawing puts them.
TEST(GlyphCoverage, LargeAliasedRunStaysPureInkWhereQtDrawsIt)
{
    const QRawFont raw = arialAt(160, QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferOutline));
    ASSERT_TRUE(raw.isValid());
    const QGlyphRun run = runOf(raw, QStringLiteral("Sog"), {QPointF(20, 180), QPointF(220, 180), QPointF(420, 180)});
    const QTransform condensed = QTransform::fromScale(0.6, 1);
    const QColor blue(0, 0, 255);
    const auto aliased = [&](const std::function<void(QPainter&)>& draw) {
        return drawn([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            draw(p);
        });
    };
    const QImage ours = aliased([&](QPainter& p) {
        emf::drawGlyphRunWithCurve(p, run, condensed, blue, emf::linearCoverage(), emf::GlyphEdges::Aliased);
    });
    const QImage qt = aliased([&](QPainter& p) {
        p.setTransform(condensed);
        p.setPen(blue);
        p.drawGlyphRun(QPointF(), run);
    });
    int qtInk = 0, apart = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb p = ours.pixel(x, y);
            ASSERT_TRUE(p == qRgb(255, 255, 255) || p == qRgb(0, 0, 255)) << x << "," << y;
            qtInk += qt.pixel(x, y) != qRgb(255, 255, 255);
            apart += p != qt.pixel(x, y);
        }
    EXPECT_GT(qtInk, 5000);
    EXPECT_LT(apart, qtInk / 100);
}

// The page blend stands in for QPainter::drawImage of the mask's pixels: it must round as Qt
// does, for every coverage over every kind of background, in opaque and translucent colours,
// whole groups of ink and partly covered ones alike.
TEST(GlyphCoverage, PageBlendMatchesQtsDrawImage)
{
    const QSize size(67, 23);
    emf::CoverageMask mask;
    ASSERT_TRUE(mask.prepare(size));
    // An opaque page, and a translucent one (each pixel's own alpha weighs what shows through).
    QImage opaque(size, QImage::Format_RGB32), translucent(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Whole rows of ink on every other row, every coverage level elsewhere, and a row
            // of bare groups between lone covered pixels.
            mask.row(y)[x] = std::uint8_t(y % 2 == 0 ? 255 : y == 5 ? (x % 9 == 0 ? 200 : 0) : (x * 37 + y * 11) % 256);
            opaque.setPixel(x, y, qRgb((x * 53) % 256, (y * 91) % 256, (x * y) % 256));
            translucent.setPixel(x, y, qPremultiply(qRgba((x * 53) % 256, (y * 91) % 256, (x * y) % 256, (x * 29 + y * 7) % 256)));
        }
    for (const QImage& background : {opaque, translucent})
    for (const QColor& color : {QColor(10, 200, 90), QColor(200, 30, 60, 77), QColor(0, 0, 255, 254)}) {
        emf::CoveragePixels pixelFor;
        for (std::size_t a = 0; a < pixelFor.size(); ++a)
            pixelFor[a] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(a) * color.alpha() / 255));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, pixelFor[mask.row(y)[x]]);

        QImage ours = background, qt = background;
        {
            QPainter painter(&ours);
            ASSERT_TRUE(emf::blendOntoPage(painter, QPoint(0, 0), mask, pixelFor));
        }
        {
            QPainter painter(&qt);
            painter.drawImage(QPoint(0, 0), image);
        }
        EXPECT_EQ(ours, qt) << color.name(QColor::HexArgb).toStdString();
    }
}

// A translucent run's outline is blended here from the rasterizer's coverage in place of the
// rasterizer's own blend: each channel at most a level from it, on the same pixels, through
// no clip, a rectangle and a clip of many rectangles (left to the rasterizer), on an opaque
// page and a translucent one.
TEST(GlyphCoverage, TranslucentOutlineBlendsAsTheRasterizerDoes)
{
    const QRawFont raw = arialAt(300);
    ASSERT_TRUE(raw.isValid());
    const QGlyphRun run = runOf(raw, QStringLiteral("WgO"), {QPointF(10, 260), QPointF(290, 260), QPointF(470, 260)});
    const QPainterPath outline = emf::runOutline(run, QTransform::fromScale(0.7, 1.1));
    const QRegion manyRectangles = QRegion(30, 40, 90, 120) + QRegion(150, 100, 170, 60) + QRegion(250, 20, 40, 200);
    const std::optional<QRegion> clips[] = {std::nullopt, QRegion(60, 50, 400, 180), manyRectangles};
    const QSize size(640, 360);
    QImage opaque(size, QImage::Format_RGB32), translucent(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            opaque.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, 200));
            translucent.setPixel(x, y, qPremultiply(qRgba((x * 7) % 256, (y * 5) % 256, 200, (x + y) % 256)));
        }
    for (const QImage& background : {opaque, translucent})
        for (const QColor& color : {QColor(20, 90, 250, 128), QColor(250, 10, 10, 3)})
            for (const std::optional<QRegion>& clip : clips) {
                const auto draw = [&](const std::function<void(QPainter&)>& fill) {
                    QImage image = background;
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    if (clip)
                        painter.setClipRegion(*clip);
                    fill(painter);
                    return image;
                };
                const QImage ours = draw([&](QPainter& p) { emf::fillRunOutline(p, outline, color); });
                const QImage reference = draw([&](QPainter& p) { emf::fillWithColor(p, outline, color); });
                int changed = 0, worst = 0;
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x) {
                        const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y), under = background.pixel(x, y);
                        changed += b != under;
                        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                        if (!clip || clip->contains(QPoint(x, y)))
                            continue;
                        ASSERT_EQ(a, under) << "outside the clip at " << x << "," << y;
                    }
                EXPECT_GT(changed, 5000);
                EXPECT_LE(worst, 1) << color.name(QColor::HexArgb).toStdString() << " clip " << (clip ? clip->rectCount() : 0);
            }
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
