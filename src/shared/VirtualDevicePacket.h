#pragma once

#include <cstddef>
#include <cstdint>

// The packet the program writes to the virtual device's vendor collection, and the four input
// reports vhidev makes of it. Both sides build on these figures, so they cannot drift apart.
//   packet: kPacketReport, report id (1-4), that report's payload, zeros up to kPacketSize
namespace vdevpacket {

// Report ids: the four input reports, then the vendor collection's output report (the packet).
inline constexpr std::uint8_t kKeyboardReport = 1;
inline constexpr std::uint8_t kMouseReport = 2;
inline constexpr std::uint8_t kConsumerReport = 3;
inline constexpr std::uint8_t kSystemReport = 4;
inline constexpr std::uint8_t kPacketReport = 5;

// Payload sizes after the report id.
inline constexpr std::size_t kKeyboardPayload = 33; // one reserved byte, then usages 0-255 as bits
inline constexpr std::size_t kMousePayload = 4;     // buttons, X, Y, wheel
inline constexpr std::size_t kUsagePayload = 2;     // one 16-bit usage, little-endian, 0 = none

inline constexpr std::size_t kPacketSize = 64;  // the whole packet, its report id byte included
inline constexpr std::size_t kPacketHeader = 2; // kPacketReport, then the input report's id

// The payload size of input report ID; 0 for any other id.
constexpr std::size_t PayloadSize(std::uint8_t id)
{
    switch (id) {
    case kKeyboardReport:
        return kKeyboardPayload;
    case kMouseReport:
        return kMousePayload;
    case kConsumerReport:
    case kSystemReport:
        return kUsagePayload;
    default:
        return 0;
    }
}

static_assert(kPacketHeader + kKeyboardPayload <= kPacketSize);

} // namespace vdevpacket
