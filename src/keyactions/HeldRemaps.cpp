#include "keyactions/HeldRemaps.h"

#include <algorithm>

bool HeldRemaps::IsDown(Usage target) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Entry& e) { return e.target == target; });
}

void HeldRemaps::Press(int32_t trigger, Usage target) {
    const bool known = std::any_of(held_.begin(), held_.end(),
                                   [&](const Entry& e) { return e.trigger == trigger && e.target == target; });
    if (!known) held_.push_back({trigger, target});
}

std::vector<HeldRemaps::Usage> HeldRemaps::Release(int32_t trigger) {
    std::vector<Usage> released;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->trigger != trigger) {
            ++it;
            continue;
        }
        const Usage target = it->target;
        it = held_.erase(it);
        if (!IsDown(target) && std::find(released.begin(), released.end(), target) == released.end())
            released.push_back(target);
    }
    return released;
}

std::vector<HeldRemaps::Usage> HeldRemaps::ReleaseAll() {
    std::vector<Usage> released;
    for (const Entry& e : held_)
        if (std::find(released.begin(), released.end(), e.target) == released.end()) released.push_back(e.target);
    held_.clear();
    return released;
}
