#pragma once

#include "settings/MacroItem.h"

#include <cstdint>
#include <string>
#include <vector>

// One key's software assignment: the physical key that triggers it and what it plays.
struct KeyRecord {
    std::int32_t code = 0;   // the physical key: usage page << 16 | usage id
    std::int32_t type = 0;   // 0 macro group, 1 single key, 2 media key, 3 function key
    std::int32_t play = 0;   // play mode of the key action engine
    std::int32_t repeat = 0; // repeat count for the counted play mode
    std::string name;        // name of the physical key
    std::string group;       // what the key is assigned to
    std::vector<MacroItem> items; // the steps to inject
};
