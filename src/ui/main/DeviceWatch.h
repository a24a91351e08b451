#pragma once

#include "hid/HidBackend.h"

#include <functional>
#include <memory>

class QSocketNotifier;

// Follows arrivals and removals of HID collections on the user interface thread: the change
// source's descriptor is watched by the event loop (no timer), and each change is handed to
// the callback as it is read.
class DeviceWatch {
public:
    using Handler = std::function<void(const hid::DeviceChange&)>;

    DeviceWatch();
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Starts watching BACKEND; false when it cannot (plugging is then not followed).
    bool Start(hid::HidBackend& backend, Handler handler);
    bool Start(std::unique_ptr<hid::DeviceChangeSource> source, Handler handler);
    void Stop();
    bool IsWatching() const { return source_ != nullptr; }

    // Reads and delivers the waiting changes (the notifier calls it; tests may too).
    void Poll();

private:
    std::unique_ptr<hid::DeviceChangeSource> source_;
    std::unique_ptr<QSocketNotifier> notifier_;
    Handler handler_;
};
