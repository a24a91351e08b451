#pragma once

#include <cstdint>

namespace vhidflt {

// A HID usage: page and usage id.
struct HidUsage {
    std::uint16_t page = 0;
    std::uint16_t usage = 0;
};

// The HID usage of an input key code, for devices that send no MSC_SCAN with their keys.
// False for key codes without a usage here.
bool UsageForKeyCode(std::uint16_t keyCode, HidUsage& usage);

} // namespace vhidflt
