#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

// JPEG and PNG images embedded in bitmaps (BI_JPEG, BI_PNG). They are decoded with libjpeg and
// libpng directly rather than through Qt's image readers: libpng's default error handler writes
// to stderr, so what the decoders have to say about a broken image goes to the trace category
// instead (quorvel.emf.trace, debug).
namespace emf {

// The part of an embedded image to decode, and the size to decode it at.
struct EmbeddedImagePart {
    QRect source;
    QSize size;
};
// Chooses the part from the size the image declares; nothing refuses the image.
using EmbeddedImagePlan = std::function<std::optional<EmbeddedImagePart>(QSize)>;

// The planned part at its planned size: RGB32, or ARGB32 for an image with transparency. A
// null image when the plan refuses it or it cannot be decoded.
QImage decodeEmbeddedJpeg(std::span<const std::byte> bytes, const EmbeddedImagePlan& plan);
QImage decodeEmbeddedPng(std::span<const std::byte> bytes, const EmbeddedImagePlan& plan);

// Decoded pixels covering a part, brought to the part's size: smoothly scaled, as Qt's readers
// scale.
QImage scaledToPart(QImage decoded, const EmbeddedImagePart& part);

} // namespace emf
