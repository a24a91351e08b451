#include "driver/thread/StopEvent.h"

#include <chrono>

namespace driver {

void StopEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    cv_.notify_all();
}

void StopEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool StopEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

int StopEvent::Wait(uint32_t ms) const {
    std::unique_lock lock(mutex_);
    if (ms == kInfinite) {
        cv_.wait(lock, [&] { return set_; });
        return kSignalled;
    }
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return set_; }) ? kSignalled : kTimeout;
}

} // namespace driver
