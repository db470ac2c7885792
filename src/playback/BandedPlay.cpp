#include "BandedPlay.h"

#include "BandChoice.h"
#include "PageClear.h"
#include "playback/base/Deadline.h"
#include "playback/gdi/SharedPlacements.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace emf {

namespace {

// The bands of one page, taken one at a time by whichever thread is free: the caller and the
// pool's threads alike, so a page never waits for a thread the pool cannot spare. A helper that
// starts after every band was taken leaves at once; it holds the work only through its own
// reference, and touches nothing of the page.
class BandWork {
public:
    BandWork(QImage& bitmap, const Metafile& page, const QRectF& destination, Picture picture, int bands,
             CoarseClock::time_point end, BandStart start)
        : bits_(bitmap.bits()), width_(bitmap.width()), height_(bitmap.height()),
          bytesPerLine_(bitmap.bytesPerLine()), format_(bitmap.format()), page_(page), destination_(destination),
          picture_(picture), end_(end), start_(start), stats_(std::size_t(bands)), placements_(bands),
          rows_(std::clamp(int(std::ceil(destination.bottom())), 1, bitmap.height()))
    {
    }

    void drain()
    {
        const int bands = int(stats_.size());
        for (int band = next_++; band < bands; band = next_++) {
            stats_[std::size_t(band)] = playBand(band);
            std::lock_guard lock(mutex_);
            if (++finished_ == bands)
                allFinished_.notify_all();
        }
    }

    PlaybackStats waitForAll()
    {
        std::unique_lock lock(mutex_);
        allFinished_.wait(lock, [&] { return finished_ == int(stats_.size()); });
        PlaybackStats least = stats_.front();
        for (const PlaybackStats& stats : stats_) {
            if (stats.records < least.records)
                least = stats;
            least.timedOut = least.timedOut || stats.timedOut;
        }
        return least;
    }

private:
    // The rows of band `band`: the played rows shared evenly, the last band reaching to the
    // image's bottom.
    QRect bandRect(int band) const
    {
        const int bands = int(stats_.size());
        const int top = rows_ * band / bands;
        const int bottom = band + 1 == bands ? height_ : rows_ * (band + 1) / bands;
        return QRect(0, top, width_, bottom - top);
    }

    PlaybackStats playBand(int band)
    {
        // Every band places the page's bitmaps alike: the first to reach one decodes it for all.
        SharedPlacements::Scope sharedBitmaps(placements_);
        // A view of the same pixels: an image has one painter at a time, its memory any number.
        QImage view(bits_, width_, height_, bytesPerLine_, format_);
        const QRect rows = bandRect(band);
        if (start_ == BandStart::White)
            clearToWhite(view, rows.top(), rows.bottom() + 1);
        QPainter painter(&view);
        painter.setClipRect(rows);
        const auto left = std::max(CoarseClock::duration::zero(), end_ - CoarseClock::now());
        return play(page_, painter, destination_, picture_,
                    std::chrono::duration_cast<std::chrono::milliseconds>(left));
    }

    uchar* bits_;
    int width_;
    int height_;
    qsizetype bytesPerLine_;
    QImage::Format format_;
    const Metafile& page_;
    QRectF destination_;
    Picture picture_;
    CoarseClock::time_point end_;
    BandStart start_;
    std::vector<PlaybackStats> stats_;
    SharedPlacements placements_;
    int rows_;
    std::atomic<int> next_ = 0;
    std::mutex mutex_;
    std::condition_variable allFinished_;
    int finished_ = 0;
};

// The threads bands are drawn on, started with the first banded page and kept: Qt's own
// pool splits the large fills of a thread outside it over its threads, of one painter and of
// many alike, so a band draws exactly as one painter over the page does.
QThreadPool& bandPool()
{
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(kMaxBands);
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *pool;
}

CoarseClock::time_point endAfter(std::chrono::milliseconds limit)
{
    const CoarseClock::time_point now = CoarseClock::now();
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(CoarseClock::time_point::max() - now);
    return limit >= room ? CoarseClock::time_point::max() : now + limit;
}

} // namespace

PlaybackStats playInBands(QImage& bitmap, const Metafile& page, const QRectF& destination, Picture picture,
                          int bands, std::chrono::milliseconds timeLimit, BandStart start)
{
    bands = std::clamp(bands, 1, std::max(1, bitmap.height()));
    auto work = std::make_shared<BandWork>(bitmap, page, destination, picture, bands, endAfter(timeLimit), start);
    for (int helper = 1; helper < bands; ++helper)
        bandPool().start([work] { work->drain(); });
    work->drain();
    return work->waitForAll();
}

} // namespace emf
