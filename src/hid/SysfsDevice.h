#pragma once

#include "hid/ReportDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hid {

// What sysfs says about one hidraw node. Every file is read with a size limit and treated
// as untrusted text.
struct SysfsHidNode {
    uint16_t bus = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t release = 0;
    std::string name;
    std::string phys;
    int interfaceNumber = -1;    // -1: the path carries no &mi_ part
    bool descriptorRead = false;
    std::vector<uint8_t> descriptor;
};

// Reads SYSFSROOT/class/hidraw/NODE/device/...; nothing when the node's uevent cannot be
// read or carries no HID_ID.
std::optional<SysfsHidNode> ReadSysfsHidNode(const std::string& sysfsRoot, const std::string& node);

// The hidraw node names under SYSFSROOT/class/hidraw in numeric order; false when the folder
// cannot be read.
bool ListHidrawNodes(const std::string& sysfsRoot, std::vector<std::string>& nodes);

// True for "hidraw" followed by 1 to 9 digits.
bool IsHidrawNodeName(const std::string& name);

} // namespace hid
