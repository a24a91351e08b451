#pragma once

#include <cstddef>
#include <cstdint>

namespace vhidev {

inline constexpr unsigned kVendorId = 0xDEED;
inline constexpr unsigned kProductId = 0xFEED;

// Report ids of the virtual device.
inline constexpr std::uint8_t kKeyboardReport = 1;
inline constexpr std::uint8_t kMouseReport = 2;
inline constexpr std::uint8_t kConsumerReport = 3;
inline constexpr std::uint8_t kSystemReport = 4;
inline constexpr std::uint8_t kPacketReport = 5;

// Payload sizes after the report id.
inline constexpr std::size_t kKeyboardPayload = 33; // one reserved byte, then usages 0-255 as bits
inline constexpr std::size_t kMousePayload = 4;     // buttons, X, Y, wheel
inline constexpr std::size_t kUsagePayload = 2;     // one 16-bit usage, little-endian
inline constexpr std::size_t kPacketSize = 64;      // the program's packet, report id byte included

// The report descriptor: the vendor collection that receives packets, then the keyboard,
// mouse, consumer-control and system-control input collections.
const std::uint8_t* ReportDescriptor();
std::size_t ReportDescriptorSize();

} // namespace vhidev
