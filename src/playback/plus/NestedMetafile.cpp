#include "NestedMetafile.h"

#include "PlusPlayer.h"
#include "WmfConversion.h"
#include "metafile/plus/PlusWalk.h"
#include "playback/plus/PictureChoice.h"
#include "playback/state/ClipMask.h"
#include "playback/state/Mapping.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace emf::plus {

namespace {

// Metafiles inside metafiles inside metafiles: a file that nests itself (or a chain of them)
// ends here. And a page drawing its metafile images at most so many times in all, however
// deep: a page that draws an image a thousand times, whose picture does the same, would
// otherwise play a billion pictures.
constexpr int kMaxNesting = 4;
constexpr int kMaxNestedPlays = 64;
thread_local int nesting = 0;
thread_local int nestedPlays = 0;

// The largest image a turned or sheared metafile image is drawn into first, and a texture.
constexpr int kMaxRenderSide = 2048;
constexpr int kMaxTextureSide = 1024;

class Nested {
public:
    Nested() { ++nesting; ++nestedPlays; }
    ~Nested() { --nesting; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    static bool refused() { return nesting >= kMaxNesting || nestedPlays >= kMaxNestedPlays; }
};

bool keepsAxes(const QTransform& t)
{
    return t.m12() == 0 && t.m21() == 0 && t.m11() > 0 && t.m22() > 0 && !t.isRotating();
}

} // namespace

namespace {

// The frame of an EMF file at its recording resolution: the EMF+ header's, or the reference
// device's.
QRectF emfBounds(const Metafile& metafile)
{
    const Header& header = metafile.header();
    const ReferenceDevice device = ReferenceDevice::fromHeader(header);
    double dpiX = device.pixelsPerMmX * 25.4;
    double dpiY = device.pixelsPerMmY * 25.4;
    if (const auto plus = findPlusHeader(metafile); plus && plus->logicalDpiX > 0 && plus->logicalDpiY > 0) {
        dpiX = plus->logicalDpiX;
        dpiY = plus->logicalDpiY;
    }
    const RectL& frame = header.frame;
    return QRectF(QPointF(frame.left * dpiX / 2540.0, frame.top * dpiY / 2540.0),
                  QPointF(frame.right * dpiX / 2540.0, frame.bottom * dpiY / 2540.0));
}

} // namespace

std::optional<MetafilePicture> openMetafileImage(const MetafileImage& image, const std::optional<QRectF>& drawnBounds)
{
    switch (image.type) {
    case MetafileType::Emf:
    case MetafileType::EmfPlusOnly:
    case MetafileType::EmfPlusDual: {
        auto metafile = Metafile::fromBytes(image.data);
        if (!metafile)
            return std::nullopt;
        const QRectF bounds = emfBounds(*metafile);
        return MetafilePicture{std::move(*metafile), bounds};
    }
    case MetafileType::WmfPlaceable:
    case MetafileType::Wmf: {
        const auto converted = convertWmf(image.data, drawnBounds);
        if (!converted)
            return std::nullopt;
        auto metafile = Metafile::fromBytes(converted->emf);
        if (!metafile)
            return std::nullopt;
        return MetafilePicture{std::move(*metafile), converted->bounds};
    }
    }
    return std::nullopt;
}

void drawMetafileImage(PlusPlayer& p, const MetafilePicture& picture, const QRectF& source,
                       const QTransform& imageToOutput)
{
    if (Nested::refused())
        return;
    const Metafile& metafile = picture.metafile;
    const QRectF& bounds = picture.bounds;
    if (!(bounds.width() > 0) || !(bounds.height() > 0))
        return;
    // What of the source lands on the painter's device: a picture nested in a picture may be
    // thousands of pages large, and so may the player it is drawn by.
    QPainter& painter = p.painter();
    const QPaintDevice* device = painter.device();
    const QRect onDevice = device ? QRect(0, 0, device->width(), device->height()) : p.clipReach();
    ClipArea clip = p.effectiveClip();
    QPainterPath area;
    area.addPolygon(imageToOutput.map(QPolygonF(source)));
    area.closeSubpath();
    clip.intersect(ClipArea::pixels(regionFromPath(area, onDevice)));
    if (clip.region().isEmpty())
        return;

    painter.save();
    painter.setTransform(QTransform());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The nested player takes the painter's clip as its page's. Qt 6.4 ignores a new clip
    // region while clipping is switched off. A region too complex for the painter (see
    // ClipMask) can only come from this page's clip, which is then masked: the box goes to
    // the nested player, and the mask puts back what it draws outside the region.
    if (!painter.hasClipping())
        painter.setClipping(true);
    const QRegion& region = clip.region();
    if (ClipMask::fitsPainter(region, p.surfacePixels()))
        painter.setClipRegion(region, Qt::ReplaceClip);
    else
        painter.setClipRect(region.boundingRect() & p.surfacePixels(), Qt::ReplaceClip);
    Nested nested;
    if (keepsAxes(imageToOutput)) {
        playPicture(metafile, painter, imageToOutput.mapRect(bounds), Picture::Plus);
    } else {
        // Turned, sheared or mirrored: drawn upright into an image first, then the image is
        // placed.
        const QRectF reach = imageToOutput.mapRect(bounds);
        const double k = std::min({1.0, kMaxRenderSide / std::max(1.0, reach.width()),
                                   kMaxRenderSide / std::max(1.0, reach.height())});
        const double scale = k * std::max(std::hypot(imageToOutput.m11(), imageToOutput.m12()),
                                          std::hypot(imageToOutput.m21(), imageToOutput.m22()));
        const QSize size(std::clamp(int(std::ceil(bounds.width() * scale)), 1, kMaxRenderSide),
                         std::clamp(int(std::ceil(bounds.height() * scale)), 1, kMaxRenderSide));
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter inner(&picture);
            playPicture(metafile, inner, QRectF(QPointF(0, 0), QSizeF(size)), Picture::Plus);
        }
        const QTransform pictureToImage = QTransform::fromScale(bounds.width() / size.width(),
                                                                bounds.height() / size.height())
            * QTransform::fromTranslate(bounds.left(), bounds.top());
        painter.setTransform(pictureToImage * imageToOutput);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(0, 0, picture);
    }
    painter.restore();
}

QImage renderMetafileImage(const MetafileImage& image)
{
    if (Nested::refused())
        return {};
    const auto picture = openMetafileImage(image, std::nullopt);
    if (!picture)
        return {};
    const QRectF& bounds = picture->bounds;
    const QSize size(std::clamp(int(std::ceil(bounds.width())), 1, kMaxTextureSide),
                     std::clamp(int(std::ceil(bounds.height())), 1, kMaxTextureSide));
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    Nested nested;
    playPicture(picture->metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)), Picture::Plus);
    // One texture pixel stands for bounds / size image pixels.
    pixels.setDevicePixelRatio(size.width() / bounds.width());
    return pixels;
}

bool insideMetafileImage()
{
    return nesting > 0;
}

void startPageOfMetafileImages()
{
    nestedPlays = 0;
}

} // namespace emf::plus
