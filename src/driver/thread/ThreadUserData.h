#pragma once

#include <memory>
#include <mutex>

namespace driver {

// The {pointer, int} pair a thread's users hang on it. Set once: the first non-null pointer
// stays for the life of the thread object, so readers on other threads never see it change
// under them.
class ThreadUserData {
public:
    struct Pair {
        void* pointer = nullptr;
        int value = 0;
    };

    // 0 when the pair was stored or the pointer is null (nothing to store); 1 when a pair is
    // already set and stays.
    int Set(void* pointer, int value) {
        if (!pointer) return 0;
        std::lock_guard lock(mutex_);
        if (pair_) return 1;
        pair_ = std::make_unique<Pair>(Pair{pointer, value});
        return 0;
    }

    // Null until set; once set, valid as long as the owner lives.
    const Pair* Get() const {
        std::lock_guard lock(mutex_);
        return pair_.get();
    }

private:
    mutable std::mutex mutex_;
    std::unique_ptr<Pair> pair_;
};

} // namespace driver
