#pragma once

#include "hid/HidConnection.h"
#include "hid/ReportDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hid {

// One present top-level collection.
struct HidCollectionRecord {
    std::string path;          // synthesised device path, see MakeHidDevicePath
    std::string node;          // device node the path names ("hidraw3")
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t release = 0;      // release number (bcdDevice), 0 where unknown
    std::string name;          // product name where known
    HidCaps caps;
};

enum class DeviceChangeKind { Arrived, Removed };

// An arrival or removal of one collection.
struct DeviceChange {
    DeviceChangeKind kind = DeviceChangeKind::Arrived;
    std::string path;

    bool operator==(const DeviceChange&) const = default;
};

// Arrivals and removals as they happen. Descriptor() becomes readable when changes are
// waiting; a user-interface loop watches it and then calls ReadChanges(), which never blocks.
class DeviceChangeSource {
public:
    virtual ~DeviceChangeSource() = default;
    virtual int Descriptor() const = 0;
    virtual std::vector<DeviceChange> ReadChanges() = 0;
};

// Where HID collections come from: the system (sysfs, hidraw, udev) or the simulated keyboard.
// A program makes one at start-up and hands it to each HID class it uses; every class works
// on either.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // The present top-level collections in enumeration order. False (with errno) when the
    // list of devices cannot be read at all.
    virtual bool Enumerate(std::vector<HidCollectionRecord>& records) = 0;

    // Opens the collection PATH names with the access word of HidDevice::Open (access in the
    // top byte: 0x80000000 read, 0x40000000 write). Null (with errno) when it cannot be opened.
    virtual std::shared_ptr<HidConnection> Open(const std::string& path, uint32_t access) = 0;

    // Starts watching arrivals and removals; null when that is not possible.
    virtual std::unique_ptr<DeviceChangeSource> WatchDeviceChanges() = 0;
};

} // namespace hid
