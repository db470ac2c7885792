#pragma once

#include "playback/Player.h"

#include <chrono>
#include <cstdlib>

namespace testsupport {

// The time limit the tests give playback: the viewer's own, or as many seconds as
// QUORVEL_PLAY_TIMEOUT says (sanitizer builds run several times slower).
inline std::chrono::milliseconds playTimeLimit()
{
    const char* value = std::getenv("QUORVEL_PLAY_TIMEOUT");
    return value ? std::chrono::milliseconds(std::chrono::seconds(std::atoi(value))) : emf::kPlaybackTimeLimit;
}

// How long one playback may take before a test calls it a hang: playback checks its time limit
// between steps, so one still running well past it is stuck inside a single step. Generous,
// since the machines are shared.
inline std::chrono::seconds playTimeout()
{
    return std::chrono::duration_cast<std::chrono::seconds>(2 * playTimeLimit()) + std::chrono::seconds(30);
}

} // namespace testsupport
