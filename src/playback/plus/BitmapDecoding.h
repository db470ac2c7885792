#pragma once

#include "metafile/plus/Image.h"

#include <QImage>

namespace emf::plus {

// The pixels of a bitmap image: every pixel format, and compressed data (PNG, JPEG, GIF, TIFF,
// BMP and whatever else Qt's image readers take) decoded without a word on the console. A
// null image when the data does not decode or the bitmap is absurdly large. Formats with
// alpha come out premultiplied.
QImage decodeBitmap(const Bitmap& bitmap);

} // namespace emf::plus
