#pragma once

#include <cstdint>

// The HID usage pages the program, its key tables and the daemons speak of. A key code is
// page << 16 | usage.
namespace usagepage {

inline constexpr std::uint16_t kGenericDesktop = 0x01; // system control keys (0x81-0x83), pointer axes
inline constexpr std::uint16_t kMouseButtons = 0x05;   // the program's own page for mouse buttons 0-7
inline constexpr std::uint16_t kKeyboard = 0x07;
inline constexpr std::uint16_t kConsumer = 0x0C;       // media keys

} // namespace usagepage
