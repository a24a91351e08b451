#pragma once

#include "driver/thread/ThreadCallback.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace driver {

// The loop, start and exit callbacks of a worker thread of type TThread. The owner replaces
// them under the callback lock; the thread takes a shared reference for each call, so a
// callback replaced while it runs is destroyed only when that call has returned.
template <class TThread>
class CallbackSet {
public:
    virtual ~CallbackSet() = default;

    using CallbackPtr = std::unique_ptr<ThreadCallback<TThread>>;

    void SetLoopCallback(CallbackPtr callback) { Set(kLoopCallback, std::move(callback)); }
    void SetStartCallback(CallbackPtr callback) { Set(kStartCallback, std::move(callback)); }
    void SetExitCallback(CallbackPtr callback) { Set(kExitCallback, std::move(callback)); }
    std::recursive_mutex& CallbackLock() { return lock_; }

protected:
    enum Which { kLoopCallback, kStartCallback, kExitCallback };

    std::shared_ptr<ThreadCallback<TThread>> GetCallback(Which which) {
        std::lock_guard lock(lock_);
        return slots_[which];
    }

    // Grows with every replacement: a worker idling without a loop callback waits for it to
    // change, without taking the callback lock (which the owner may hold while it sets one).
    uint64_t Version() const { return version_.load(); }
    // Called after every replacement, outside the callback lock: wakes an idle worker.
    virtual void CallbacksChanged() {}

private:
    void Set(Which which, CallbackPtr callback) {
        std::shared_ptr<ThreadCallback<TThread>> fresh(std::move(callback));
        std::shared_ptr<ThreadCallback<TThread>> old;
        {
            std::lock_guard lock(lock_);
            old = std::exchange(slots_[which], std::move(fresh));
            ++version_;
        }
        CallbacksChanged();
        // The old one dies here, outside the lock, or when its current call returns.
    }

    std::recursive_mutex lock_;
    std::shared_ptr<ThreadCallback<TThread>> slots_[3];
    std::atomic<uint64_t> version_{0};
};

} // namespace driver
