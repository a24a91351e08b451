#pragma once

#include <cstdint>
#include <vector>

// The targets that remapped trigger keys pressed and have not yet released. A release goes to
// what the press pressed, even when the assignment changed in between, and a target two held
// triggers share goes up only with the last of them.
class HeldRemaps {
public:
    struct Usage {
        uint16_t page = 0;
        uint16_t usage = 0;
        bool operator==(const Usage&) const = default;
    };

    // Notes that TRIGGER pressed TARGET.
    void Press(int32_t trigger, Usage target);
    // Forgets what TRIGGER pressed and returns the targets no other held trigger keeps down.
    std::vector<Usage> Release(int32_t trigger);
    // Forgets everything and returns every target still down.
    std::vector<Usage> ReleaseAll();
    bool Empty() const { return held_.empty(); }

private:
    struct Entry {
        int32_t trigger = 0;
        Usage target;
    };
    bool IsDown(Usage target) const;

    std::vector<Entry> held_;
};
