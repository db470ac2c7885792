#include "playback/PreviewBitmap.h"

#include "BandChoice.h"
#include "BandedPlay.h"

#include <QThread>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

QSize devicePixels(QSize size, qreal ratio)
{
    return QSize(std::max(0, int(std::lround(size.width() * ratio))), std::max(0, int(std::lround(size.height() * ratio))));
}

} // namespace

bool previewHasSize(const QImage& bitmap, QSize size, qreal ratio)
{
    return bitmap.size() == devicePixels(size, ratio) && bitmap.format() == QImage::Format_RGB32
        && bitmap.devicePixelRatio() == ratio;
}

PlaybackStats drawPreview(QImage& bitmap, QSize size, qreal ratio, const Metafile* page, bool landscape,
                          Picture picture)
{
    const QSize pixels = devicePixels(size, ratio);
    if (bitmap.size() != pixels || bitmap.format() != QImage::Format_RGB32)
        bitmap = QImage(pixels, QImage::Format_RGB32);
    // The page is drawn in device pixels; the ratio only tells the screen how large to show it.
    bitmap.setDevicePixelRatio(1);
    bitmap.fill(Qt::white);
    PlaybackStats stats;
    if (page && !bitmap.isNull()) {
        const int bottom = landscape ? pixels.height() / 2 : pixels.height();
        const QRectF destination(0, 0, pixels.width(), bottom);
        if (const int bands = bandsFor(*page, QSize(pixels.width(), bottom), QThread::idealThreadCount()); bands > 1) {
            stats = playInBands(bitmap, *page, destination, picture, bands);
        } else {
            QPainter painter(&bitmap);
            stats = play(*page, painter, destination, picture);
        }
    }
    bitmap.setDevicePixelRatio(ratio);
    return stats;
}

} // namespace emf
