#pragma once

#include "settings/MacroGroup.h"

#include <optional>
#include <string>

// What the key dialog did to a macro group that existed when it opened: the group's name then,
// and the group as it is now (none when it was deleted).
struct GroupEdit {
    std::string before;
    std::optional<MacroGroup> after;
};
