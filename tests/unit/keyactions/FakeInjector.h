#pragma once

#include "driver/inject/IKeyInjector.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

// A virtual device that remembers every usage change with the monotonic time it arrived, and
// can hold writes back (a device that does not take its reports) until the test opens it.
class FakeInjector : public IKeyInjector {
public:
    struct Event {
        uint16_t page = 0;
        uint16_t usage = 0;
        bool pressed = false;
        std::chrono::steady_clock::time_point at;
        bool operator==(const Event& o) const { return page == o.page && usage == o.usage && pressed == o.pressed; }
    };

    int PressUsage(uint16_t page, uint16_t usage, bool pressed) override;
    // Marks every usage up without an event; counted.
    void ReleaseAll() override;
    int ReleaseAllCount() const;

    std::vector<Event> Events() const;
    // Waits until COUNT events have arrived; false when they did not within a minute.
    bool WaitForEvents(size_t count) const;
    // Waits until EVENT has arrived; false when it did not within a minute.
    bool WaitForEvent(const Event& event) const;
    // Usages the last events left down, in (page, usage) order.
    std::vector<std::pair<uint16_t, uint16_t>> Down() const;

    // While closed, writes wait inside PressUsage.
    void Close();
    void Open();
    // Waits until a write is held back by the closed device.
    bool WaitForBlockedWriter() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
    std::map<std::pair<uint16_t, uint16_t>, bool> state_;
    bool closed_ = false;
    int releaseAlls_ = 0;
    int blocked_ = 0;
};

// Shorthand for expected events.
inline FakeInjector::Event Key(uint16_t usage, bool pressed, uint16_t page = 0x07) {
    return {page, usage, pressed, {}};
}
