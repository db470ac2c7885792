#pragma once

#include <QImage>
#include <QString>

namespace render {

// How hard the renderer's images are compressed. Fast, the default, writes a 300 dpi page in
// a fraction of the time Qt's own writer takes at its default setting, in files of about the
// same size for document pages; Smallest, zlib's and PNG's strongest setting, takes several
// times as long as drawing the page.
enum class PngCompression { Fast, Smallest };

// Writes the image as an 8-bit RGB PNG file; false, with no file left behind, when it cannot.
bool writePng(const QImage& image, const QString& path, PngCompression compression);

} // namespace render
