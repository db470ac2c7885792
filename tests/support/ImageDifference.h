#pragma once

#include <QImage>

namespace testsupport {

// The largest difference of any colour channel between two images of one size, 0 when they
// are identical: how far a drawing done another way strays from the reference drawing.
int largestChannelDifference(const QImage& a, const QImage& b);

} // namespace testsupport
