#pragma once

#include <chrono>
#include <cstdint>

namespace components {

// Limits one kind of log line that outsiders can cause (a refused peer, an evicted
// connection) to kBurst lines per kWindow: a flood of connections must not become a flood
// of log lines. The first line admitted after a quiet spell says how many were left out.
class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kBurst = 5;
    static constexpr std::chrono::seconds kWindow{10};

    // Whether a line may be written now; SUPPRESSED is then the number left out since the
    // last admitted one (0 most of the time).
    bool Admit(Clock::time_point now, std::uint64_t& suppressed);

private:
    Clock::time_point windowStart_{};
    int inWindow_ = 0;
    std::uint64_t suppressed_ = 0;
    bool started_ = false;
};

} // namespace components
