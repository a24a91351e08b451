#pragma once

#include "hid/HidBackend.h"

#include <string>
#include <vector>

namespace hid {

// The system's HID collections on Linux: one hidraw node per HID device (a USB interface),
// described under SYSFSROOT/class/hidraw/hidrawN/device/ (uevent, report_descriptor, and
// the USB interface and device above it), opened as DEVROOT/hidrawN. Both roots are
// arguments so that tests can use fake trees.
class SysfsHidBackend : public HidBackend {
public:
    SysfsHidBackend(std::string sysfsRoot, std::string devRoot);

    bool Enumerate(std::vector<HidCollectionRecord>& records) override;
    std::shared_ptr<HidConnection> Open(const std::string& path, uint32_t access) override;
    std::unique_ptr<DeviceChangeSource> WatchDeviceChanges() override;

    // The records of one node ("hidraw3"), one per top-level collection; empty when the
    // node is not present or does not describe a HID device.
    std::vector<HidCollectionRecord> RecordsOfNode(const std::string& node) const;

    const std::string& SysfsRoot() const { return sysfsRoot_; }
    const std::string& DevRoot() const { return devRoot_; }

private:
    std::string sysfsRoot_;
    std::string devRoot_;
};

} // namespace hid
