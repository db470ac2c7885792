#pragma once

#include "metafile/Dib.h"

#include <QImage>

#include <optional>

namespace emf {

class RecordPlayer;

// Decodes a device-independent bitmap into an image. Colour-table entries given as palette
// indexes are resolved through the selected palette; a monochrome bitmap without colours
// takes the text and background colours. Nothing when the bitmap is malformed or too large.
std::optional<QImage> decodeDib(const DibBits& dib, const RecordPlayer& player);

} // namespace emf
