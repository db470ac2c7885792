#include "PreviewRender.h"

#include "metafile/Metafile.h"

#include <QPainter>

namespace testsupport {

QImage renderPreview(const emf::Metafile& metafile, QSize size, bool landscape, emf::PlaybackStats* stats,
                     emf::Picture picture)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int height = landscape ? size.height() / 2 : size.height();
    const emf::PlaybackStats played = emf::play(metafile, painter, QRectF(0, 0, size.width(), height), picture);
    if (stats)
        *stats = played;
    return image;
}

std::optional<QImage> renderPreview(const std::string& path, QSize size, bool landscape, emf::Picture picture)
{
    const auto metafile = emf::Metafile::open(path);
    if (!metafile)
        return std::nullopt;
    return renderPreview(*metafile, size, landscape, nullptr, picture);
}

} // namespace testsupport
