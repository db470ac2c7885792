#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace emf {

// The monotonic clock at the kernel's tick (a few milliseconds): read between every two
// records, it costs a few nanoseconds where the precise clock costs some thirty, for a
// limit counted in seconds.
struct CoarseClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<CoarseClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

// The time a playback may take: a last resort for pages whose records cost more than any
// real page's, so that a window drawing one does not freeze for long. Once it has passed,
// playback stops where it got to and the page shows what was drawn so far.
//
// A playback started inside another (a metafile drawn as an image of a page, the GDI records
// an EMF+ page hands over) ends no later than the outer one: deadlines made while another is
// in force on the thread take the earlier end.
class Deadline {
public:
    using Clock = CoarseClock;

    explicit Deadline(Clock::duration budget) : end_(endAfter(budget)), outer_(innermost())
    {
        if (outer_ && outer_->end_ < end_)
            end_ = outer_->end_;
        innermost() = this;
    }
    ~Deadline() { innermost() = outer_; }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // True once the time is up; cheap enough to ask between records.
    bool passed()
    {
        if (!passed_ && Clock::now() >= end_)
            passed_ = true;
        return passed_;
    }

    // For loops of many small steps: reads the clock only every 4096th call.
    bool passedSometimes()
    {
        if ((++calls_ & 0xFFF) != 0)
            return passed_;
        return passed();
    }

private:
    static Clock::time_point endAfter(Clock::duration budget)
    {
        const Clock::time_point now = Clock::now();
        return budget >= Clock::time_point::max() - now ? Clock::time_point::max() : now + budget;
    }
    static Deadline*& innermost()
    {
        static thread_local Deadline* deadline = nullptr;
        return deadline;
    }

    Clock::time_point end_;
    Deadline* outer_;
    bool passed_ = false;
    std::uint32_t calls_ = 0;
};

} // namespace emf
