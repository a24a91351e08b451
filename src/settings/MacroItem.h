#pragma once

#include <cstdint>
#include <string>

// One key step of a macro or of a key assignment.
struct MacroItem {
    std::uint32_t code = 0;  // key code: usage page << 16 | usage id
    std::uint32_t state = 0; // 1 key down, 0 key up
    std::uint32_t delay = 0; // pause in milliseconds after this step
    std::string name;        // the key's name when the step was recorded

    bool operator==(const MacroItem&) const = default;
};
