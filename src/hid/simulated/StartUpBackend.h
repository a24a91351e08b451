#pragma once

#include "hid/HidBackend.h"
#include "hid/KeyboardNotifications.h"

#include <memory>
#include <string>

namespace hid {

enum class BackendChoice {
    Automatic, // the system's when the configured keyboard is present there, else the simulated one
    System,
    Simulated,
};

// The one backend a program makes at start-up and hands down. The simulated one also
// presents the virtual device, so that a program without hardware starts without installing
// anything. SYSFSROOT and DEVROOT locate the system's devices.
std::shared_ptr<HidBackend> StartUpBackend(const KeyboardIdentity& keyboard, BackendChoice choice,
                                           const std::string& sysfsRoot = "/sys", const std::string& devRoot = "/dev");

} // namespace hid
