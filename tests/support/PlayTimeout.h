#pragma once

#include <chrono>
#include <cstdlib>

namespace testsupport {

// How long one playback may take before a test calls it a hang: generous, since the machines
// are shared, and longer again in sanitizer builds, which run several times slower
// (QUORVEL_PLAY_TIMEOUT, in seconds).
inline std::chrono::seconds playTimeout()
{
    const char* value = std::getenv("QUORVEL_PLAY_TIMEOUT");
    return std::chrono::seconds(value ? std::atoi(value) : 60);
}

} // namespace testsupport
