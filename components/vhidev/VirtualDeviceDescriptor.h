#pragma once

#include "shared/VirtualDevicePacket.h"

#include <cstddef>
#include <cstdint>

namespace vhidev {

// The report ids, payload sizes and packet size the program shares with this daemon.
using namespace vdevpacket;

inline constexpr unsigned kVendorId = 0xDEED;
inline constexpr unsigned kProductId = 0xFEED;

// The report descriptor: the vendor collection that receives packets, then the keyboard,
// mouse, consumer-control and system-control input collections.
const std::uint8_t* ReportDescriptor();
std::size_t ReportDescriptorSize();

} // namespace vhidev
