/*
 * Draws a page, or plain white when there is none, into the caller's bitmap and returns the
 * playback stats. drawPreview works in device pixels at a ratio of 1 and sets the wanted ratio
 * last, so previewHasSize can later tell whether that bitmap still fits a given size and ratio. A
 * page worth splitting is played in bands, any other by a single painter.
 */
#include "playback/PreviewBitmap.h"

#include "BandChoice.h"
#include "BandedPlay.h"
#include "PageClear.h"

#include <QThread>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

QSize devicePixels(QSize size, qreal ratio)
{
    // Negative sizes become 0; a width of 101 at a ratio of 1.25 is 126.25 and gives 126.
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
    // A landscape page takes the upper half only: of 400 rows, the first 200.
    const int bottom = landscape ? pixels.height() / 2 : pixels.height();
    const QRectF destination(0, 0, pixels.width(), bottom);
    const int bands =
        page && !bitmap.isNull() ? bandsFor(*page, QSize(pixels.width(), bottom), QThread::idealThreadCount()) : 1;
    PlaybackStats stats;
    if (bands > 1) {
        // Each band makes its own rows white on its own thread.
        stats = playInBands(bitmap, *page, destination, picture, bands, kPlaybackTimeLimit, BandStart::White);
    } else {
        clearToWhite(bitmap, 0, bitmap.height());
        if (page && !bitmap.isNull()) {
            QPainter painter(&bitmap);
            stats = play(*page, painter, destination, picture);
        }
    }
    bitmap.setDevicePixelRatio(ratio);
    return stats;
}

} // namespace emf
