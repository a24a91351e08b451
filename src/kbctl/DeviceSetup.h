#pragma once

#include "kbctl/KbctlCommand.h"

#include <memory>

namespace hid {
class HidBackend;
}

namespace kbctl {

// Makes the HID backend the global options ask for (the simulated keyboard, printing each
// report it receives on stdout, or the system's under --sysfs/--dev), which the command hands
// to what it calls, and sends the HID layer's trace lines to stderr when KBCTL_TRACE is set.
class DeviceSetup {
public:
    explicit DeviceSetup(const Options& options);

    DeviceSetup(const DeviceSetup&) = delete;
    DeviceSetup& operator=(const DeviceSetup&) = delete;

    hid::HidBackend& Backend() const { return *backend_; }
    // For what shares the backend (a HidDevice).
    const std::shared_ptr<hid::HidBackend>& SharedBackend() const { return backend_; }

private:
    std::shared_ptr<hid::HidBackend> backend_;
};

} // namespace kbctl
