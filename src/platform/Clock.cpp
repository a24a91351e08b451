#include "platform/Clock.h"

#include <chrono>

namespace platform {

namespace {

const std::chrono::steady_clock::time_point& ProcessStart()
{
    // Initialised during static initialisation, so close enough to the process start.
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

[[maybe_unused]] const auto& startAnchor = ProcessStart();

} // namespace

uint64_t ProcessMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - ProcessStart())
                                     .count());
}

uint64_t WallClockMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

uint64_t TickCount()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace platform
