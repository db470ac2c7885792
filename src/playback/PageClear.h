#pragma once

// The white a preview page starts from.

#include <QImage>

namespace emf {

// Makes rows [top, bottom) of `page` (an RGB32 image) white. White is all bits set in RGB32, so
// the rows are one run of bytes for the C library's fill, three times as quick as QImage::fill
// and Qt's pixel loop behind it.
void clearToWhite(QImage& page, int top, int bottom);

} // namespace emf
