#include "hid/DeviceChangeTracker.h"

namespace hid {

void DeviceChangeTracker::Remember(const std::string& node, std::vector<std::string> paths)
{
    paths_[node] = std::move(paths);
}

std::vector<DeviceChange> DeviceChangeTracker::Added(const std::string& node, std::vector<std::string> paths)
{
    std::vector<DeviceChange> changes = Removed(node);
    for (const auto& path : paths)
        changes.push_back({DeviceChangeKind::Arrived, path});
    if (!paths.empty())
        paths_[node] = std::move(paths);
    return changes;
}

std::vector<DeviceChange> DeviceChangeTracker::Removed(const std::string& node)
{
    std::vector<DeviceChange> changes;
    const auto it = paths_.find(node);
    if (it == paths_.end())
        return changes;
    for (const auto& path : it->second)
        changes.push_back({DeviceChangeKind::Removed, path});
    paths_.erase(it);
    return changes;
}

} // namespace hid
