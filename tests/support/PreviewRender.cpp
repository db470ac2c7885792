#include "PreviewRender.h"

#include "metafile/Metafile.h"
#include "playback/PreviewBitmap.h"

namespace testsupport {

QImage renderPreview(const emf::Metafile& metafile, QSize size, bool landscape, emf::PlaybackStats* stats)
{
    QImage image;
    const emf::PlaybackStats played = emf::drawPreview(image, size, 1, &metafile, landscape);
    if (stats)
        *stats = played;
    return image;
}

std::optional<QImage> renderPreview(const std::string& path, QSize size, bool landscape)
{
    const auto metafile = emf::Metafile::open(path);
    if (!metafile)
        return std::nullopt;
    return renderPreview(*metafile, size, landscape);
}

} // namespace testsupport
