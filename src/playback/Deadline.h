#pragma once

#include <chrono>
#include <cstdint>

namespace emf {

// The time a playback may take: a last resort for pages whose records cost more than any
// real page's, so that a window drawing one does not freeze for long. Once it has passed,
// playback stops where it got to and the page shows what was drawn so far.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(Clock::duration budget)
        : end_(budget >= Clock::time_point::max() - Clock::now() ? Clock::time_point::max() : Clock::now() + budget)
    {
    }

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
    Clock::time_point end_;
    bool passed_ = false;
    std::uint32_t calls_ = 0;
};

} // namespace emf
