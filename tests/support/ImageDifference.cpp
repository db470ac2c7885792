/*
 * Compares two images pixel by pixel and keeps the widest red, green or blue gap.
 */
#include "ImageDifference.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport {

int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    // The bounds come from a alone, so b must cover them; alpha is ignored.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace testsupport
