#pragma once

// Runs one playback on a thread of its own and waits for it a generous while. A playback that
// does not return in time is a hang: the test process reports which input hung and ends, since
// a stuck thread cannot be stopped (ctest counts that test as failed).

#include "playback/Player.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace robustness {

// The time limit the tests give playback: the viewer's own, or as many seconds as
// QUORVEL_PLAY_TIMEOUT says (sanitizer builds run several times slower).
inline std::chrono::milliseconds playTimeLimit()
{
    const char* value = std::getenv("QUORVEL_PLAY_TIMEOUT");
    return value ? std::chrono::milliseconds(std::chrono::seconds(std::atoi(value))) : emf::kPlaybackTimeLimit;
}

// Playback checks its time limit between steps: one still running this long after it is stuck
// inside a single step.
inline std::chrono::milliseconds watchdogTimeout()
{
    return 2 * playTimeLimit() + std::chrono::seconds(30);
}

inline void runWithWatchdog(const std::string& what, const std::function<void()>& work)
{
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread worker([&work, &finished] {
        work();
        finished.set_value();
    });
    if (done.wait_for(watchdogTimeout()) != std::future_status::ready) {
        std::fprintf(stderr, "HANG: %s did not finish within %lld ms\n", what.c_str(),
                     static_cast<long long>(watchdogTimeout().count()));
        std::fflush(stderr);
        std::_Exit(3);
    }
    worker.join();
}

} // namespace robustness
