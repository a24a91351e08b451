#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since this process started (monotonic). Recorded macro delays use it.
uint64_t ProcessMilliseconds();

// Milliseconds since the Unix epoch (wall clock). Command pacing uses it.
uint64_t WallClockMilliseconds();

// Monotonic milliseconds since an arbitrary fixed point (the system's tick count).
uint64_t TickCount();

} // namespace platform
