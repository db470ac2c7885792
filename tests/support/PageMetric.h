#pragma once

// How close two renderings of one page are, forgiving antialiasing and small font differences
// but not missing or misplaced content. The same numbers as ../shared/tools/emfdiff.py:
//   ink IoU   a pixel is ink when any channel is below 200; each image's ink is dilated by one
//             pixel (3 x 3), then intersection over union; 1 when neither image has ink.
//   blur MAD  mean absolute difference (0..255) over all pixels and channels after a Gaussian
//             blur of sigma 1.5 (radius 5, edges repeated, rows then columns).
//   blank     fewer than 0.01 % of the pixels have any channel below 240.

#include <QImage>
#include <QString>

#include <optional>

namespace testsupport {

struct PageComparison {
    double inkIou = 0;
    double blurMad = 0;
    bool blankA = false;
    bool blankB = false;
};

// An image file as opaque RGB32: transparent pixels are put on white. Null when unreadable.
QImage loadPage(const QString& path);

// Both images must have the same size (they are converted to RGB32 first).
double inkIou(const QImage& a, const QImage& b);
double blurMad(const QImage& a, const QImage& b);
bool isBlank(const QImage& image);

// All four numbers; nothing when the sizes differ.
std::optional<PageComparison> comparePages(const QImage& a, const QImage& b);

} // namespace testsupport
