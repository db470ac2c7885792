/*
 * Draws a metafile into a new image through emf::drawPreview. The overload taking a path opens the
 * file, then hands over to the one taking a Metafile.
 */
#include "PreviewRender.h"

#include "metafile/Metafile.h"
#include "playback/PreviewBitmap.h"

namespace testsupport {

QImage renderPreview(const emf::Metafile& metafile, QSize size, bool landscape, emf::PlaybackStats* stats,
                     emf::Picture picture)
{
    QImage image;
    const emf::PlaybackStats played = emf::drawPreview(image, size, 1, &metafile, landscape, picture);
    if (stats)
        *stats = played;
    return image;
}

std::optional<QImage> renderPreview(const std::string& path, QSize size, bool landscape, emf::Picture picture)
{
    const auto metafile = emf::Metafile::open(path);
    if (!metafile)
        return std::nullopt;
    // The null means this overload drops the playback statistics.
    return renderPreview(*metafile, size, landscape, nullptr, picture);
}

} // namespace testsupport
