// drawPremultiplied() lays an image over the page's pixels itself: it must draw what
// QPainter::drawImage() draws, pixel for pixel, through the painter's clip.

#include "playback/geometry/ImageBlend.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every alpha over every shade, and pixels left empty.
QImage translucentImage()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // 37 shares no factor with 256, so the 64 pixels of a row get 64 different alphas;
            // each row starts 11 further on. At x = 7, y = 0 the 259 wraps to 3.
            const int alpha = (x * 37 + y * 11) % 256;
            const QColor colour((x * 7) % 256, (y * 13) % 256, (x * y) % 256, (x + y) % 9 == 0 ? 0 : alpha);
            // The format keeps the value as given, so the colour has to be premultiplied here;
            // otherwise a channel could exceed its alpha. Where alpha is 0 the whole pixel becomes
            // 0.
            image.setPixel(x, y, qPremultiply(colour.rgba()));
        }
    return image;
}

// An opaque page, so the same values are valid as RGB32 and as premultiplied ARGB. 200 - y stays
// within 141 to 200 over the 60 rows.
QImage page(QImage::Format format)
{
    QImage image(80, 60, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 3) % 256, 200 - y, (x * y * 5) % 256));
    return image;
}

TEST(ImageBlend, DrawsAsDrawImageDoes)
{
    const QImage source = translucentImage();
    struct Case {
        const char* name;
        QImage::Format format;
        QPoint at;
        // In the source's own pixels; its top left corner lands on `at`. A 50x40 part at (40, 30)
        // would reach (90, 70), so the 80x60 page keeps 40x30 of it.
        QRect part;
        std::function<void(QPainter&)> setUp;
    };
    // The rectangles lie apart, and the second reaches past the right and bottom of the image
    // drawn at (4, 2), which ends at column 67 and row 49.
    const QRegion twoRects = QRegion(5, 5, 30, 20) + QRegion(40, 30, 35, 25);
    const Case cases[] = {
        {"whole image", QImage::Format_RGB32, {8, 6}, source.rect(), [](QPainter&) {}},
        {"premultiplied page", QImage::Format_ARGB32_Premultiplied, {8, 6}, source.rect(), [](QPainter&) {}},
        {"part of it, over the page's edge", QImage::Format_RGB32, {40, 30}, {10, 5, 50, 40}, [](QPainter&) {}},
        {"left of and above the page", QImage::Format_RGB32, {-20, -10}, source.rect(), [](QPainter&) {}},
        {"through a clip of two rectangles", QImage::Format_RGB32, {4, 2}, source.rect(),
         [&](QPainter& p) { p.setClipRegion(twoRects); }},
        {"at half opacity (left to Qt)", QImage::Format_RGB32, {8, 6}, source.rect(),
         [](QPainter& p) { p.setOpacity(0.5); }},
    };
    for (const Case& c : cases) {
        // Each call starts from a fresh page and the same painter state, so the two results differ
        // only by the drawing call.
        auto drawn = [&](bool ours) {
            QImage target = page(c.format);
            QPainter painter(&target);
            c.setUp(painter);
            if (ours)
                emf::drawPremultiplied(painter, c.at, source, c.part);
            else
                painter.drawImage(c.at, source, c.part);
            // The painter would otherwise outlive the making of the return value and still be
            // active on target.
            painter.end();
            return target;
        };
        EXPECT_EQ(drawn(true), drawn(false)) << c.name;
    }
}

} // namespace
