#pragma once

#include "metafile/plus/Image.h"

#include <QImage>

#include <cstdint>

namespace emf::plus {

// The pixels of a bitmap image: every pixel format, and compressed data (PNG, JPEG, GIF, TIFF,
// BMP and whatever else Qt's image readers take) decoded without a word on the console. A
// null image when the data does not decode or the bitmap is absurdly large. Formats with
// alpha come out premultiplied. Images larger than kMaxImagePixels come out scaled down to
// it, which still shows them well on any preview; their device pixel ratio then says by how
// much, so that deviceIndependentSize() is the size records measure the image in.
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 22;
QImage decodeBitmap(const Bitmap& bitmap);

} // namespace emf::plus
