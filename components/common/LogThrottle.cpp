#include "LogThrottle.h"

namespace components {

bool LogThrottle::Admit(Clock::time_point now, std::uint64_t& suppressed)
{
    if (!started_ || now - windowStart_ >= kWindow) {
        started_ = true;
        windowStart_ = now;
        inWindow_ = 0;
    }
    if (inWindow_ >= kBurst) {
        ++suppressed_;
        return false;
    }
    ++inWindow_;
    suppressed = suppressed_;
    suppressed_ = 0;
    return true;
}

} // namespace components
