// Text records played onto an image: where the ink lands. Pages are 794 x 1123 reference
// pixels rendered at that size, so one MM_TEXT unit is one output pixel.

#include "TextFixtures.h"
#include "playback/text/TextPainter.h"

#include <QPainter>

#include <optional>

#include <gtest/gtest.h>

using namespace textfixtures;

namespace {

constexpr std::uint32_t kOpaque = 0x0002, kClipped = 0x0004, kGlyphIndex = 0x0010, kSmallChars = 0x0200;
constexpr int kTransparent = 1, kOpaqueMode = 2;
constexpr int kTaTop = 0, kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24, kTaUpdateCp = 1;
constexpr std::uint32_t kRed = 0x0000FF, kYellow = 0x00FFFF;

// A page with one font selected, the background transparent unless a test says otherwise.
struct Page {
    emfwriter::EmfWriter writer = pageWriter();

    explicit Page(const QString& face = QStringLiteral("Arial"), int height = -40, int escapement = 0,
                  int charSet = 0, bool underline = false)
    {
        writer.createFont(1, height, face, 400, false, underline, false, escapement, charSet);
        writer.selectObject(1);
        writer.setBkMode(kTransparent);
    }
    void text(std::uint32_t type, const RunFields& run, std::uint32_t graphicsMode = 1)
    {
        writer.record(type, extTextOutPayload(type, run, graphicsMode));
    }
    void text(const QString& s, int x, int y, std::vector<int> dx = {}, std::uint32_t options = 0,
              QRect rect = QRect(QPoint(0, 0), QPoint(-1, -1)))
    {
        text(kExtTextOutW, RunFields{x, y, utf16(s), std::move(dx), options, rect});
    }
    QImage image() { return render(writer); }
};

bool hasInk(const QImage& image, const QRect& area) { return inkCount(image, area) > 0; }

// Opaque boxes are filled as Qt fills the rectangle's polygon, stored straight into the page
// where nothing lies between: the same bytes whatever the clip, the colour's alpha, the
// page's format, whole pixels or not, partly off the page.
TEST(TextRendering, OpaqueBoxFillsAsQtFillsItsPolygon)
{
    struct Case {
        const char* name;
        QRectF box;
        QColor colour;
        std::optional<QRect> clip;
    };
    const Case cases[] = {
        {"whole pixels", QRectF(10, 12, 30, 7), QColor(200, 30, 90), std::nullopt},
        {"one pixel", QRectF(3, 4, 1, 1), QColor(0, 0, 0), std::nullopt},
        {"off the page", QRectF(-20, 50, 100, 300), QColor(10, 250, 10), std::nullopt},
        {"clipped", QRectF(10, 12, 30, 30), QColor(200, 30, 90), QRect(20, 5, 8, 20)},
        {"translucent", QRectF(10, 12, 30, 7), QColor(200, 30, 90, 100), std::nullopt},
        {"between pixels", QRectF(10.5, 12.25, 30, 7), QColor(200, 30, 90), std::nullopt},
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const Case& c : cases) {
            QImage background(64, 80, format);
            for (int y = 0; y < background.height(); ++y)
                for (int x = 0; x < background.width(); ++x)
                    background.setPixel(x, y, qPremultiply(qRgba(x * 4, y * 3, 128, 128 + x)));
            const auto draw = [&](auto paint) {
                QImage image = background;
                QPainter painter(&image);
                if (c.clip)
                    painter.setClipRect(*c.clip);
                paint(painter);
                return image;
            };
            const QImage ours = draw([&](QPainter& p) { emf::paintOpaqueRectangle(p, c.box, c.colour); });
            const QImage qt = draw([&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(Qt::NoPen);
                p.setBrush(c.colour);
                p.drawPolygon(QPolygonF(c.box));
            });
            EXPECT_NE(qt, background) << c.name;
            EXPECT_EQ(ours, qt) << c.name << " on format " << format;
        }
}

TEST(TextRendering, EachGlyphAtTheAdvanceTheRecordGives)
{
    Page page;
    page.text(QStringLiteral("III"), 100, 100, {200, 37, 0});
    const QImage image = page.image();
    // The first I, a gap where the font would have put the second, then two close together.
    EXPECT_TRUE(hasInk(image, QRect(100, 100, 15, 40)));
    EXPECT_FALSE(hasInk(image, QRect(120, 90, 170, 60)));
    EXPECT_TRUE(hasInk(image, QRect(300, 100, 15, 40)));
    EXPECT_TRUE(hasInk(image, QRect(337, 100, 15, 40)));
    EXPECT_FALSE(hasInk(image, QRect(355, 90, 100, 60)));
}

TEST(TextRendering, WithoutAdvancesTheFontsOwnAreUsed)
{
    // Liberation Sans, like Arial, advances an I by 0.278 em: four of them at 100 px span
    // three advances and a stem.
    Page page(QStringLiteral("Arial"), -100);
    page.text(QStringLiteral("IIII"), 100, 100);
    const QRect ink = inkBounds(page.image());
    EXPECT_NEAR(ink.left(), 100 + 9, 3);
    EXPECT_NEAR(ink.right() - ink.left(), 3 * 27.8 + 9, 3);
}

TEST(TextRendering, AlignmentAroundTheReferencePoint)
{
    struct Case {
        int align;
        bool inkRightOfX; // else left of it
        int top;          // expected top of the ink relative to the reference y, within 3 px
        int bottom;
    };
    // "H" at em 100: cap height 0.716 em, ascent 0.905 em, descent 0.212 em.
    const Case cases[] = {
        {kTaTop, true, 91 - 72, 91},
        {kTaBaseline, true, -72, 0},
        {kTaBottom, true, -21 - 72, -21},
        {kTaRight | kTaBaseline, false, -72, 0},
    };
    for (const Case& c : cases) {
        Page page(QStringLiteral("Arial"), -100);
        page.writer.setTextAlign(c.align);
        page.text(QStringLiteral("HH"), 400, 500);
        const QRect ink = inkBounds(page.image());
        ASSERT_FALSE(ink.isNull()) << c.align;
        if (c.inkRightOfX)
            EXPECT_GE(ink.left(), 400) << c.align;
        else
            EXPECT_LE(ink.right(), 400) << c.align;
        EXPECT_NEAR(ink.top() - 500, c.top, 3) << c.align;
        EXPECT_NEAR(ink.bottom() + 1 - 500, c.bottom, 3) << c.align;
    }
    Page centred(QStringLiteral("Arial"), -100);
    centred.writer.setTextAlign(kTaCenter | kTaBaseline);
    centred.text(QStringLiteral("HH"), 400, 500, {72, 72});
    const QRect ink = inkBounds(centred.image());
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 400, 3);
}

TEST(TextRendering, UpdateCpRunsContinueWhereTheLastEnded)
{
    Page joined;
    joined.writer.moveTo(100, 200);
    joined.writer.setTextAlign(kTaUpdateCp);
    joined.text(QStringLiteral("AB"), 0, 0, {30, 30});
    joined.text(QStringLiteral("C"), 0, 0, {30});

    Page whole;
    whole.text(QStringLiteral("ABC"), 100, 200, {30, 30, 30});
    EXPECT_TRUE(sameInk(joined.image(), whole.image()));

    // With TA_RIGHT the runs go leftwards from the current position.
    Page leftwards;
    leftwards.writer.moveTo(500, 200);
    leftwards.writer.setTextAlign(kTaUpdateCp | kTaRight);
    leftwards.text(QStringLiteral("C"), 0, 0, {30});
    leftwards.text(QStringLiteral("AB"), 0, 0, {30, 30});
    Page expected;
    expected.text(QStringLiteral("ABC"), 410, 200, {30, 30, 30});
    EXPECT_TRUE(sameInk(leftwards.image(), expected.image()));
}

TEST(TextRendering, OpaqueAndClippedRectangles)
{
    Page page;
    page.writer.setBkColor(kYellow);
    page.text(QStringLiteral("Opaque"), 100, 100, {}, kOpaque, QRect(QPoint(90, 90), QPoint(400, 160)));
    page.text(QStringLiteral("Clipped text"), 100, 300, {}, kClipped, QRect(QPoint(100, 300), QPoint(160, 340)));
    const QImage image = page.image();
    EXPECT_EQ(image.pixel(380, 150), qRgb(255, 255, 0)) << "the rectangle takes the background colour";
    EXPECT_EQ(image.pixel(85, 150), qRgb(255, 255, 255));
    EXPECT_TRUE(hasInk(image, QRect(100, 300, 60, 40)));
    EXPECT_FALSE(hasInk(image, QRect(161, 290, 300, 80))) << "nothing past the clip rectangle";
}

TEST(TextRendering, OpaqueBackgroundModePaintsTheCells)
{
    for (int mode : {kOpaqueMode, kTransparent}) {
        Page page;
        page.writer.setBkMode(mode);
        page.writer.setBkColor(kYellow);
        page.text(QStringLiteral("cells"), 100, 100);
        const QImage image = page.image();
        // Just above the x-height, inside the cell: background, or nothing.
        const QRgb expected = mode == kOpaqueMode ? qRgb(255, 255, 0) : qRgb(255, 255, 255);
        EXPECT_EQ(image.pixel(103, 102), expected) << mode;
    }
}

TEST(TextRendering, EscapementTurnsTheRun)
{
    Page page(QStringLiteral("Arial"), -40, 900);
    page.writer.setTextAlign(kTaBaseline);
    page.text(QStringLiteral("Upwards"), 300, 600);
    const QRect ink = inkBounds(page.image());
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_LE(ink.bottom(), 600 + 2);
    // The glyphs' tops point left of the baseline; only descenders reach right of it.
    EXPECT_LE(ink.left(), 300 - 25);
    EXPECT_LE(ink.right(), 300 + 10);
}

TEST(TextRendering, UnderlineIsDrawnAlongTheRun)
{
    Page plain;
    plain.text(QStringLiteral("under"), 100, 100, {20, 20, 20, 20, 20});
    Page underlined(QStringLiteral("Arial"), -40, 0, 0, true);
    underlined.text(QStringLiteral("under"), 100, 100, {20, 20, 20, 20, 20});
    // Below the baseline (ascent 36 px) where plain lowercase has no ink.
    const QRect band(100, 137, 100, 4);
    EXPECT_FALSE(hasInk(plain.image(), band));
    EXPECT_GT(inkCount(underlined.image(), band), 90);
}

TEST(TextRendering, CompatibleModeTextStaysUprightUnderAFlippedMapping)
{
    Page flipped;
    flipped.writer.setMapMode(8); // MM_ANISOTROPIC, y up, one unit a pixel
    flipped.writer.setWindowOrg(0, kPageHeight);
    flipped.writer.setWindowExt(kPageWidth, -kPageHeight);
    flipped.writer.setViewportExt(kPageWidth, kPageHeight);
    flipped.text(QStringLiteral("Upright"), 100, kPageHeight - 100, {20, 20, 20, 20, 20, 20, 20});
    Page plain;
    plain.text(QStringLiteral("Upright"), 100, 100, {20, 20, 20, 20, 20, 20, 20});
    EXPECT_TRUE(sameInk(flipped.image(), plain.image()));
}

TEST(TextRendering, AdvancedModeTextFollowsAMirroringWorldTransform)
{
    Page page;
    page.writer.setWorldTransform(-1, 0, 0, 1, 600, 0);
    page.text(kExtTextOutW, RunFields{100, 100, utf16(u"Mirror"), {20, 20, 20, 20, 20, 20}}, 2);
    const QRect ink = inkBounds(page.image());
    EXPECT_LE(ink.right(), 500 + 1) << "the run goes leftwards from x = 500";
    EXPECT_GE(ink.left(), 500 - 125);
}

TEST(TextRendering, GlyphIndexesOfAFaceNotInstalledAreReadAsCharacters)
{
    // "Hi" in the standard glyph order: H is glyph 43, i is glyph 76.
    Page indexes;
    indexes.text(kExtTextOutW, RunFields{100, 100, {43, 76}, {30, 15}, kGlyphIndex});
    Page characters;
    characters.text(QStringLiteral("Hi"), 100, 100, {30, 15});
    EXPECT_TRUE(sameInk(indexes.image(), characters.image()));
}

TEST(TextRendering, EightBitTextIsDecodedByTheFontsCharset)
{
    Page greekBytes(QStringLiteral("Arial"), -40, 0, 161);
    greekBytes.text(kExtTextOutA, RunFields{100, 100, bytes("\xC1\xEB\xF6\xDC"), {25, 20, 25, 20}});
    Page unicode(QStringLiteral("Arial"), -40, 0, 161);
    unicode.text(QStringLiteral("Αλφά"), 100, 100, {25, 20, 25, 20});
    EXPECT_TRUE(sameInk(greekBytes.image(), unicode.image()));
}

TEST(TextRendering, SymbolCodesDrawTheSubstitutesSymbols)
{
    Page symbol(QStringLiteral("Symbol"));
    symbol.text(QString(QChar(0xF061)) + QChar(0xF062), 100, 100, {30, 30});
    Page greek(QStringLiteral("DejaVu Serif"));
    greek.text(QStringLiteral("αβ"), 100, 100, {30, 30});
    EXPECT_TRUE(sameInk(symbol.image(), greek.image()));
}

TEST(TextRendering, CharactersTheFaceLacksComeFromAFallbackFace)
{
    Page han;
    han.text(QStringLiteral("中"), 100, 100);
    Page missing;
    missing.text(QString(QChar(0xE000)), 100, 100); // no installed face has it
    const QImage hanImage = han.image();
    EXPECT_GT(inkCount(hanImage), 100);
    EXPECT_FALSE(sameInk(hanImage, missing.image()));
    EXPECT_GT(inkCount(missing.image()), 0) << "a missing glyph shows as a box";
}

TEST(TextRendering, TextInsideAPathBecomesItsOutline)
{
    Page page(QStringLiteral("Arial"), -100);
    page.writer.createBrush(2, 0, 0x000000);
    page.writer.selectObject(2);
    page.writer.beginPath();
    page.text(QStringLiteral("O"), 100, 100);
    page.writer.endPath();
    const QImage unfilled = render(page.writer);
    EXPECT_EQ(inkCount(unfilled), 0) << "nothing is drawn while the path is recorded";

    Page filled(QStringLiteral("Arial"), -100);
    filled.writer.createBrush(2, 0, 0x000000);
    filled.writer.selectObject(2);
    filled.writer.beginPath();
    filled.text(QStringLiteral("O"), 100, 100);
    filled.writer.endPath();
    filled.writer.fillPath();
    Page drawn(QStringLiteral("Arial"), -100);
    drawn.text(QStringLiteral("O"), 100, 100);
    const QRect outline = inkBounds(filled.image());
    const QRect glyph = inkBounds(drawn.image());
    EXPECT_NEAR(outline.left(), glyph.left(), 2);
    EXPECT_NEAR(outline.top(), glyph.top(), 2);
    EXPECT_NEAR(outline.width(), glyph.width(), 3);
    EXPECT_FALSE(hasInk(filled.image(), QRect(glyph.center() - QPoint(5, 5), QSize(10, 10)))) << "the counter stays open";
}

TEST(TextRendering, PolyAndSmallTextOutDrawLikeExtTextOut)
{
    Page poly;
    poly.writer.record(kPolyTextOutW, polyTextOutPayload(kPolyTextOutW, {RunFields{100, 100, utf16(u"first"), {20, 20, 20, 20, 20}},
                                                                            RunFields{100, 200, utf16(u"second"), {}}}));
    Page single;
    single.text(QStringLiteral("first"), 100, 100, {20, 20, 20, 20, 20});
    single.text(QStringLiteral("second"), 100, 200);
    EXPECT_TRUE(sameInk(poly.image(), single.image()));

    for (std::uint32_t options : {std::uint32_t(0), kSmallChars}) {
        Page small;
        small.writer.record(kSmallTextOut, smallTextOutPayload(RunFields{100, 100, utf16(u"small"), {}, options}));
        Page ext;
        ext.text(QStringLiteral("small"), 100, 100);
        EXPECT_TRUE(sameInk(small.image(), ext.image())) << options;
    }
}

TEST(TextRendering, TextColourIsTheContextsNotThePens)
{
    Page page(QStringLiteral("Arial"), -200);
    page.writer.setTextColor(kRed);
    page.text(QStringLiteral("I"), 100, 100);
    const QImage image = page.image();
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_EQ(image.pixel(ink.center()), qRgb(255, 0, 0));
}

TEST(TextRendering, HugeTextKeepsItsSize)
{
    // Liberation Sans' I stem is 0.0928 em wide; at an em of 3000 it spans some 278 pixels.
    Page page(QStringLiteral("Arial"), -3000);
    page.writer.setTextAlign(kTaBaseline);
    page.text(QStringLiteral("I"), 0, 1100);
    const QRect ink = inkBounds(page.image());
    EXPECT_NEAR(ink.width(), 278, 6);
}

TEST(TextRendering, RepeatedPlaysDrawTheSame)
{
    Page page(QStringLiteral("Times New Roman"), -30, 300);
    page.text(QStringLiteral("Replayed often"), 200, 300);
    const QImage first = render(page.writer);
    for (QSize size : {QSize(400, 566), QSize(1200, 1698)})
        render(page.writer, size);
    EXPECT_EQ(render(page.writer), first);
}

// Every pixel of the image white or exactly the text colour.
bool onlyInkAndPaper(const QImage& image, QRgb ink)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xFF000000;
            if (p != 0xFFFFFFFF && p != (ink | 0xFF000000))
                return false;
        }
    return true;
}

TEST(TextRendering, GlyphsAreAliasedOrGreyAsTheFaceAsksAtThatSize)
{
    // Liberation Sans (for Arial) asks for grey glyphs up to 8 pixels per em, aliased hinted
    // ones from 9 to 17, grey above; aliased glyphs are pure ink in any text colour.
    struct Case {
        int em;
        std::uint32_t colorRef;
        QRgb ink;
        bool aliased;
    };
    const Case cases[] = {
        {12, 0x000000, qRgb(0, 0, 0), true},    {12, kRed, qRgb(255, 0, 0), true},
        {16, 0x000000, qRgb(0, 0, 0), true},    {7, 0x000000, qRgb(0, 0, 0), false},
        {24, 0x000000, qRgb(0, 0, 0), false},   {24, kRed, qRgb(255, 0, 0), false},
    };
    for (const Case& c : cases) {
        Page page(QStringLiteral("Arial"), -c.em);
        page.writer.setTextColor(c.colorRef);
        page.text(QStringLiteral("Quick brown fox 0123"), 100, 100);
        const QImage image = page.image();
        ASSERT_GT(inkCount(image), 0) << c.em;
        EXPECT_EQ(onlyInkAndPaper(image, c.ink), c.aliased) << "em " << c.em;
    }
}

TEST(TextRendering, GreyGlyphsBlendTheTextColourWithThePaper)
{
    // Grey glyphs go through a coverage mask: each pixel is the text colour laid over the page
    // at some strength, never another hue, and the darkest are full ink.
    Page page(QStringLiteral("Arial"), -30);
    page.writer.setTextColor(kRed);
    page.text(QStringLiteral("Grey glyphs"), 100, 100);
    const QImage image = page.image();
    int partial = 0, full = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_EQ(qRed(p), 255) << x << "," << y;
            ASSERT_EQ(qGreen(p), qBlue(p)) << x << "," << y;
            full += qGreen(p) == 0;
            partial += qGreen(p) > 0 && qGreen(p) < 255;
        }
    EXPECT_GT(full, 100);
    EXPECT_GT(partial, 100);
}

TEST(TextRendering, GreyGlyphsStayInsideTheClip)
{
    // The mask a grey run is blended through covers the whole run; the clip still cuts it.
    Page page(QStringLiteral("Arial"), -30);
    page.writer.intersectClipRect(100, 80, 160, 140);
    page.text(QStringLiteral("Clipped grey text"), 100, 100);
    const QImage image = page.image();
    EXPECT_GT(inkCount(image, QRect(100, 100, 60, 40)), 0);
    EXPECT_EQ(inkCount(image), inkCount(image, QRect(100, 80, 60, 60)));
    EXPECT_EQ(image.pixel(200, 115) | 0xFF000000, 0xFFFFFFFF);
}

TEST(TextRendering, LargeCondensedGlyphsKeepTheirShapeColourAndClip)
{
    // Condensed glyphs too large for Qt's glyph cache come from the player's coverage cache:
    // as tall as the upright run, narrower, blended in the text colour, cut by the clip, and
    // the same at every play.
    auto draw = [](int width, bool clipped) {
        Page page(QStringLiteral("Arial"), -160);
        page.writer.createFont(2, -160, QStringLiteral("Arial"), 400, false, false, false, 0, 0, 0, width);
        page.writer.selectObject(2);
        page.writer.setTextColor(kRed);
        if (clipped)
            page.writer.intersectClipRect(0, 0, 794, 180);
        page.text(QStringLiteral("Hlg"), 100, 100);
        return page.image();
    };
    const QRect upright = inkBounds(draw(0, false));
    const QImage condensed = draw(30, false);
    const QRect narrow = inkBounds(condensed);
    ASSERT_FALSE(upright.isNull());
    ASSERT_FALSE(narrow.isNull());
    EXPECT_NEAR(narrow.top(), upright.top(), 1);
    EXPECT_NEAR(narrow.bottom(), upright.bottom(), 1);
    EXPECT_LT(narrow.width(), upright.width() * 3 / 4);
    for (int y = narrow.top(); y <= narrow.bottom(); ++y)
        for (int x = narrow.left(); x <= narrow.right(); ++x) {
            const QRgb p = condensed.pixel(x, y);
            ASSERT_EQ(qRed(p), 255) << x << "," << y;
            ASSERT_EQ(qGreen(p), qBlue(p)) << x << "," << y;
        }
    EXPECT_EQ(draw(30, false), condensed);
    const QImage clipped = draw(30, true);
    EXPECT_GT(inkCount(clipped), 0);
    EXPECT_EQ(inkCount(clipped), inkCount(clipped, QRect(0, 0, 794, 180)));
}

} // namespace
