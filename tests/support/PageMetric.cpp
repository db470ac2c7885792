/*
 * Scores how alike two page images are, by the overlap of their dilated ink and by the mean
 * difference after a blur, and tells whether a page is blank. Each measure first passes its image
 * through opaqueRgb32, so that scan lines can be read as QRgb and transparent areas count as white
 * paper. comparePages checks the sizes and then runs the measures on both images.
 */
#include "PageMetric.h"

#include <QPainter>

#include <cmath>
#include <cstdint>
#include <vector>

namespace testsupport {

namespace {

constexpr int kInkLevel = 200;
constexpr int kBlankLevel = 240;
constexpr double kBlankFraction = 1e-4;
constexpr double kSigma = 1.5;

QImage opaqueRgb32(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised memory, so the white must be laid down before the image is
    // blended over it.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

bool anyChannelBelow(QRgb pixel, int level)
{
    return qRed(pixel) < level || qGreen(pixel) < level || qBlue(pixel) < level;
}

// The ink mask of an image, dilated by one pixel in every direction.
std::vector<std::uint8_t> dilatedInk(const QImage& image)
{
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> ink(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            ink[std::size_t(y) * w + x] = anyChannelBelow(line[x], kInkLevel);
    }
    // Separable: a 3 x 3 maximum is a horizontal then a vertical one.
    std::vector<std::uint8_t> across(ink.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // Reads from ink and writes to across: in place, a pixel just set would spread further
            // along the row.
            across[i] = ink[i] | (x > 0 ? ink[i - 1] : 0) | (x + 1 < w ? ink[i + 1] : 0);
        }
    }
    std::vector<std::uint8_t> out(ink.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // The vertical pass works on the widened rows, which brings in the diagonals: a lone
            // dot becomes 3 pixels across, then 3 rows of them, 9 in all. Neighbours outside the
            // image count as no ink.
            out[i] = across[i] | (y > 0 ? across[i - w] : 0) | (y + 1 < h ? across[i + w] : 0);
        }
    }
    return out;
}

std::vector<float> gaussianKernel()
{
    // Three sigma is 4.5, rounded up to 5, so the kernel has 11 weights.
    const int radius = static_cast<int>(std::ceil(3 * kSigma));
    std::vector<double> weights;
    double sum = 0;
    for (int x = -radius; x <= radius; ++x) {
        weights.push_back(std::exp(-(x * x) / (2 * kSigma * kSigma)));
        sum += weights.back();
    }
    std::vector<float> kernel;
    // Dividing by the sum makes the weights add up to 1, so a flat area keeps its value through
    // the blur. Rounding to float comes last.
    for (double weight : weights)
        kernel.push_back(static_cast<float>(weight / sum));
    return kernel;
}

// One blurred channel plane per colour, in single precision as the reference tool computes.
struct Planes {
    int width = 0, height = 0;
    std::vector<float> values; // [channel][y][x]
    // With width 4 and height 3, at(1, 2, 1) is index (1 * 3 + 1) * 4 + 2 = 18.
    float& at(int c, int x, int y) { return values[(std::size_t(c) * height + y) * width + x]; }
};

Planes blurred(const QImage& image)
{
    const int w = image.width(), h = image.height();
    Planes planes{w, h, std::vector<float>(std::size_t(3) * w * h)};
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            planes.at(0, x, y) = float(qRed(line[x]));
            planes.at(1, x, y) = float(qGreen(line[x]));
            planes.at(2, x, y) = float(qBlue(line[x]));
        }
    }
    const std::vector<float> kernel = gaussianKernel();
    const int radius = int(kernel.size() / 2);
    // The copy only provides a buffer of the right size; each pass overwrites all of it while
    // reading from planes.
    Planes out = planes;
    // Rows first (along y), then columns (along x); edge pixels repeat past the border.
    for (int axis = 0; axis < 2; ++axis) {
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    float acc = 0;
                    for (int i = 0; i < int(kernel.size()); ++i) {
                        // At x = 0 and i = 0 the sample would lie at -5, and the clamp takes
                        // column 0 instead.
                        const int sx = axis == 1 ? std::clamp(x + i - radius, 0, w - 1) : x;
                        const int sy = axis == 0 ? std::clamp(y + i - radius, 0, h - 1) : y;
                        acc += kernel[i] * planes.at(c, sx, sy);
                    }
                    out.at(c, x, y) = acc;
                }
            }
        }
        // The swap makes this pass's result the source of the next, and leaves the final result in
        // planes.
        planes.values.swap(out.values);
    }
    return planes;
}

} // namespace

QImage loadPage(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        return image;
    return opaqueRgb32(image);
}

double inkIou(const QImage& a, const QImage& b)
{
    const auto inkA = dilatedInk(opaqueRgb32(a));
    const auto inkB = dilatedInk(opaqueRgb32(b));
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < inkA.size() && i < inkB.size(); ++i) {
        // The masks hold only 0 or 1, so the bitwise results can be added up as pixel counts.
        both += inkA[i] & inkB[i];
        either += inkA[i] | inkB[i];
    }
    return either == 0 ? 1.0 : double(both) / double(either);
}

double blurMad(const QImage& a, const QImage& b)
{
    const Planes blurA = blurred(opaqueRgb32(a));
    const Planes blurB = blurred(opaqueRgb32(b));
    double sum = 0;
    // One index serves both images, so b must not be smaller than a.
    for (std::size_t i = 0; i < blurA.values.size(); ++i)
        sum += std::abs(blurA.values[i] - blurB.values[i]);
    return blurA.values.empty() ? 0.0 : sum / double(blurA.values.size());
}

bool isBlank(const QImage& image)
{
    const QImage page = opaqueRgb32(image);
    std::size_t offWhite = 0;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            offWhite += anyChannelBelow(line[x], kBlankLevel);
    }
    const double pixels = double(page.width()) * page.height();
    // An image without pixels is blank, which also avoids dividing by zero. The limit itself is
    // not blank: one off-white pixel on a 100 x 100 page is exactly 1e-4.
    return pixels == 0 || double(offWhite) / pixels < kBlankFraction;
}

std::optional<PageComparison> comparePages(const QImage& a, const QImage& b)
{
    // This check must come first, since blurMad relies on equal sizes.
    if (a.size() != b.size())
        return std::nullopt;
    return PageComparison{inkIou(a, b), blurMad(a, b), isBlank(a), isBlank(b)};
}

} // namespace testsupport
