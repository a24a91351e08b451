#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

// Judges which hidraw nodes a udev rules file gives the seat's user (TAG+="uaccess"), matching
// as udevd does: whole values against shell globs whose * also spans '/', alternatives split
// at '|'. Only the keys our rules use are understood (SUBSYSTEM, KERNEL, DEVPATH, ENV{...},
// IMPORT{parent}); a rule with any other match key never counts as granting, so an unknown
// rule is reported as not covering a device rather than as covering it.
class UdevAccessRules {
public:
    // One device as udevd sees it at its event.
    struct Device {
        std::string subsystem;                           // "hidraw"
        std::string devpath;                             // "/devices/.../hidraw/hidraw1"
        std::map<std::string, std::string> parentValues; // the parent's properties (HID_PHYS, ...)
    };

    // Reads PATH; false when it cannot be read.
    bool Load(const std::string& path);
    // The same from TEXT.
    void Parse(const std::string& text);

    // Whether some rule tags DEVICE with uaccess.
    bool GrantsAccess(const Device& device) const;

    std::size_t RuleCount() const { return rules_.size(); }

private:
    struct Key {
        std::string name;  // SUBSYSTEM, DEVPATH, ENV{HID_PHYS}, IMPORT{parent}, TAG, ...
        std::string op;    // ==, !=, =, +=
        std::string value;
    };
    using Rule = std::vector<Key>;

    std::vector<Rule> rules_;
};

// Whether VALUE matches the udev pattern PATTERN (globs, '|' between alternatives).
bool UdevPatternMatches(const std::string& pattern, const std::string& value);

} // namespace platform
