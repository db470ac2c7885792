#include "ParallelBands.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <latch>
#include <mutex>

namespace emf {

namespace {

// A band of fewer pixels than this costs less to sweep than to hand to another thread.
constexpr std::int64_t kPixelsPerBand = 1 << 17;
// At most this many bands at once: memory bandwidth, not cores, bounds a sweep beyond it.
constexpr int kMaxBands = 8;

QThreadPool& bandThreads()
{
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool; // lives as long as the process
        threads->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, kMaxBands - 1));
        return threads;
    }();
    return *pool;
}

} // namespace

void sweepInBands(int height, std::int64_t pixels, int rowStep, const std::function<void(int, int)>& sweep)
{
    const int cores = std::min(QThread::idealThreadCount(), kMaxBands);
    const int bands = int(std::min<std::int64_t>({cores, pixels / kPixelsPerBand, height / rowStep}));
    if (bands < 2) {
        sweep(0, height);
        return;
    }
    const int rows = (height / bands + rowStep - 1) / rowStep * rowStep;
    const int count = (height + rows - 1) / rows;
    std::latch done(count - 1);
    // A band that fails (memory running out) fails the whole sweep, on the calling thread.
    std::mutex failing;
    std::exception_ptr failure;
    for (int band = 1; band < count; ++band) {
        const int from = band * rows, to = std::min(height, from + rows);
        bandThreads().start([&, from, to] {
            try {
                sweep(from, to);
            } catch (...) {
                const std::lock_guard lock(failing);
                failure = std::current_exception();
            }
            done.count_down();
        });
    }
    try {
        sweep(0, std::min(height, rows));
    } catch (...) {
        done.wait();
        throw;
    }
    done.wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace emf
