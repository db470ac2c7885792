#pragma once

// Questions about the ink on a rendered test page, for the tests of both players.

#include <QImage>
#include <QRect>

namespace testsupport {

// A pixel is ink when it is clearly darker than the white page (any channel below 128).
inline bool ink(const QImage& image, int x, int y)
{
    if (!image.rect().contains(x, y))
        return false;
    const QRgb c = image.pixel(x, y);
    return qRed(c) < 128 || qGreen(c) < 128 || qBlue(c) < 128;
}

// The smallest rectangle holding every ink pixel; empty when there is none.
inline QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline int inkCount(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += ink(image, x, y);
    return count;
}

} // namespace testsupport
