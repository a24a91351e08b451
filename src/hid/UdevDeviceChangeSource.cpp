#include "hid/UdevDeviceChangeSource.h"

#include "hid/SysfsDevice.h"
#include "hid/SysfsHidBackend.h"

#include <cstring>
#include <libudev.h>
#include <unistd.h>

namespace hid {

std::unique_ptr<UdevDeviceChangeSource> UdevDeviceChangeSource::Create(const SysfsHidBackend& backend)
{
    udev* context = udev_new();
    if (!context)
        return nullptr;
    // udevd's events come after its rules ran (node permissions are set by then); without
    // udevd only the kernel's own events exist.
    const char* source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, source);
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor)
            udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevDeviceChangeSource>(new UdevDeviceChangeSource(backend, context, monitor));
}

UdevDeviceChangeSource::UdevDeviceChangeSource(const SysfsHidBackend& backend, udev* context, udev_monitor* monitor)
    : backend_(backend)
    , context_(context)
    , monitor_(monitor)
{
    std::vector<std::string> nodes;
    ListHidrawNodes(backend_.SysfsRoot(), nodes);
    for (const auto& node : nodes)
        tracker_.Remember(node, PathsOf(node));
}

UdevDeviceChangeSource::~UdevDeviceChangeSource()
{
    udev_monitor_unref(monitor_);
    udev_unref(context_);
}

int UdevDeviceChangeSource::Descriptor() const
{
    return udev_monitor_get_fd(monitor_);
}

std::vector<std::string> UdevDeviceChangeSource::PathsOf(const std::string& node) const
{
    std::vector<std::string> paths;
    for (const auto& record : backend_.RecordsOfNode(node))
        paths.push_back(record.path);
    return paths;
}

std::vector<DeviceChange> UdevDeviceChangeSource::ReadChanges()
{
    std::vector<DeviceChange> changes;
    // The monitor's socket does not block: this drains what is waiting.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        const char* name = udev_device_get_sysname(device);
        if (action && name && IsHidrawNodeName(name)) {
            std::vector<DeviceChange> more;
            if (std::strcmp(action, "add") == 0)
                more = tracker_.Added(name, PathsOf(name));
            else if (std::strcmp(action, "remove") == 0)
                more = tracker_.Removed(name);
            changes.insert(changes.end(), more.begin(), more.end());
        }
        udev_device_unref(device);
    }
    return changes;
}

} // namespace hid
