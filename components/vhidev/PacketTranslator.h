#pragma once

#include "shared/VirtualDevicePacket.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vhidev {

// One input report of the virtual device, report id first.
struct InputReport {
    std::array<std::uint8_t, 1 + vdevpacket::kKeyboardPayload> bytes{}; // the largest report
    std::size_t size = 0;
};

// Turns the program's 64-byte packets (0x05, report id 1-4, payload) into input reports.
// Anything else is refused: a packet comes from a user's program, so every byte is checked.
class PacketTranslator {
public:
    // True and REPORT filled when DATA/SIZE is a valid packet.
    static bool Translate(const std::uint8_t* data, std::size_t size, InputReport& report);
    // The released state of report ID (1-4): every key, button and usage up.
    static InputReport Released(std::uint8_t id);
};

} // namespace vhidev
