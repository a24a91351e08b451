#pragma once

#include <cstdint>
#include <string>

namespace kbdemu {

// One line typed on the emulator's standard input.
struct EmulatorCommand {
    enum class Kind { Invalid, Empty, Press, Release, Tap, Unplug, Plug, Quit };
    Kind kind = Kind::Invalid;
    std::uint16_t page = 0;
    std::uint16_t usage = 0;
};

// "press 7:4", "release c:e9", "tap 7:e1", "unplug", "plug", "quit"; usages as page:usage in
// hexadecimal. Blank lines and lines starting with # are Empty.
EmulatorCommand ParseCommand(const std::string& line);

} // namespace kbdemu
