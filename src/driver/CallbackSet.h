#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace driver {

// The loop, start and exit callbacks of a worker thread. The owner replaces them under the
// callback lock; the thread takes a shared reference for each call, so a callback replaced
// while it runs is destroyed only when that call has returned.
template <class TCallback>
class CallbackSet {
public:
    enum Which { Loop, Start, Exit };

    std::recursive_mutex& Lock() { return lock_; }

    void Set(Which which, std::unique_ptr<TCallback> callback) {
        std::shared_ptr<TCallback> fresh(std::move(callback));
        std::shared_ptr<TCallback> old;
        {
            std::lock_guard lock(lock_);
            old = std::exchange(slots_[which], std::move(fresh));
        }
        // The old one dies here or when its current call returns, outside the lock.
    }

    std::shared_ptr<TCallback> Get(Which which) {
        std::lock_guard lock(lock_);
        return slots_[which];
    }

private:
    std::recursive_mutex lock_;
    std::shared_ptr<TCallback> slots_[3];
};

} // namespace driver
