#pragma once

#include "hid/DeviceChangeTracker.h"
#include "hid/HidBackend.h"
#include "hid/SysfsHidBackend.h"

#include <memory>

struct udev;
struct udev_monitor;

namespace hid {

// Arrival and removal of hidraw nodes from a libudev monitor (udevd's events when udevd
// runs, the kernel's otherwise), one change per top-level collection.
class UdevDeviceChangeSource : public DeviceChangeSource {
public:
    // Null when no monitor can be set up.
    static std::unique_ptr<UdevDeviceChangeSource> Create(const SysfsHidBackend& backend);
    ~UdevDeviceChangeSource() override;

    int Descriptor() const override;
    std::vector<DeviceChange> ReadChanges() override;

private:
    UdevDeviceChangeSource(const SysfsHidBackend& backend, udev* context, udev_monitor* monitor);
    std::vector<std::string> PathsOf(const std::string& node) const;

    SysfsHidBackend backend_; // a copy: only its roots are needed
    udev* context_;
    udev_monitor* monitor_;
    DeviceChangeTracker tracker_;
};

} // namespace hid
