#include "FakeInjector.h"

#include <algorithm>

namespace {
constexpr auto kPatience = std::chrono::seconds(60);
}

int FakeInjector::PressUsage(uint16_t page, uint16_t usage, bool pressed) {
    std::unique_lock lock(mutex_);
    ++blocked_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !closed_; });
    --blocked_;
    events_.push_back({page, usage, pressed, std::chrono::steady_clock::now()});
    state_[{page, usage}] = pressed;
    changed_.notify_all();
    return 1;
}

void FakeInjector::ReleaseAll() {
    std::lock_guard lock(mutex_);
    for (auto& entry : state_) entry.second = false;
    ++releaseAlls_;
    changed_.notify_all();
}

int FakeInjector::ReleaseAllCount() const {
    std::lock_guard lock(mutex_);
    return releaseAlls_;
}

std::vector<FakeInjector::Event> FakeInjector::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

bool FakeInjector::WaitForEvents(size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return events_.size() >= count; });
}

bool FakeInjector::WaitForEvent(const Event& event) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience,
                             [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
}

std::vector<std::pair<uint16_t, uint16_t>> FakeInjector::Down() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<uint16_t, uint16_t>> down;
    for (const auto& [key, pressed] : state_)
        if (pressed) down.push_back(key);
    return down;
}

void FakeInjector::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

void FakeInjector::Open() {
    {
        std::lock_guard lock(mutex_);
        closed_ = false;
    }
    changed_.notify_all();
}

bool FakeInjector::WaitForBlockedWriter() const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return blocked_ > 0 && closed_; });
}
