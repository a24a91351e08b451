#pragma once

#include "hid/HidBackend.h"

#include <map>
#include <string>
#include <vector>

namespace hid {

// Turns node-level add and remove events into one change per top-level collection. The
// paths of each node are remembered at arrival, since its sysfs description is gone by the
// time it is removed.
class DeviceChangeTracker {
public:
    // Remembers the paths of a node present when watching began (no change reported).
    void Remember(const std::string& node, std::vector<std::string> paths);
    // An arrival per path; a node that was still remembered is reported removed first.
    std::vector<DeviceChange> Added(const std::string& node, std::vector<std::string> paths);
    // A removal per remembered path of NODE; nothing for a node never seen.
    std::vector<DeviceChange> Removed(const std::string& node);

private:
    std::map<std::string, std::vector<std::string>> paths_;
};

} // namespace hid
