#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace driver {

// The done event and result slot of a task whose poster waits for it.
struct TaskCompletion {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int result = 0;

    void Complete(int value) {
        {
            std::lock_guard lock(mutex);
            if (done) return;
            done = true;
            result = value;
        }
        cv.notify_all();
    }

    // The result when the task completed within ms, else 0.
    int Wait(uint32_t ms) {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; });
        return done ? result : 0;
    }
};

} // namespace driver
