#pragma once

// Runs one playback on a thread of its own and waits for it a generous while. A playback that
// does not return in time is a hang: the test process reports which input hung and ends, since
// a stuck thread cannot be stopped (ctest counts that test as failed).

#include "PlayTimeout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace robustness {

using testsupport::playTimeout;

inline void runWithWatchdog(const std::string& what, const std::function<void()>& work)
{
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread worker([&work, &finished] {
        work();
        finished.set_value();
    });
    if (done.wait_for(playTimeout()) != std::future_status::ready) {
        std::fprintf(stderr, "HANG: %s did not finish within %lld s\n", what.c_str(),
                     static_cast<long long>(playTimeout().count()));
        std::fflush(stderr);
        std::_Exit(3);
    }
    worker.join();
}

} // namespace robustness
