#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace driver {

// A manual-reset event on a condition variable: stays signalled until Reset.
class StopEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
    static constexpr int kSignalled = 0;
    static constexpr int kTimeout = 258;

    void Set();
    void Reset();
    bool IsSet() const;
    // kSignalled when the event is (or becomes) set within ms, else kTimeout.
    int Wait(uint32_t ms) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool set_ = false;
};

} // namespace driver
