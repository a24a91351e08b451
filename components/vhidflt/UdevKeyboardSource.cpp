#include "UdevKeyboardSource.h"

#include "DaemonLog.h"
#include "EvdevKeyboard.h"

#include <cstdio>
#include <cstring>
#include <libudev.h>
#include <unistd.h>

namespace vhidflt {

bool ParseHidId(const char* text, unsigned& vendor, unsigned& product)
{
    if (text == nullptr)
        return false;
    unsigned bus = 0;
    int used = 0;
    if (std::sscanf(text, "%x:%x:%x%n", &bus, &vendor, &product, &used) != 3 || text[used] != 0)
        return false;
    return vendor <= 0xFFFF && product <= 0xFFFF;
}

UdevKeyboardSource::UdevKeyboardSource(unsigned vendor, unsigned product, std::string uinputPath)
    : vendor_(vendor)
    , product_(product)
    , uinputPath_(std::move(uinputPath))
{
}

UdevKeyboardSource::~UdevKeyboardSource()
{
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

bool UdevKeyboardSource::Open()
{
    udev_ = udev_new();
    if (!udev_)
        return false;
    // Without udevd there are only the kernel's own events; its nodes exist all the same.
    const bool udevd = ::access("/run/udev/control", F_OK) == 0;
    monitor_ = udev_monitor_new_from_netlink(udev_, udevd ? "udev" : "kernel");
    if (monitor_) {
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr);
        if (udev_monitor_enable_receiving(monitor_) != 0) {
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    }
    if (!monitor_)
        components::Log("no device notifications; the keyboard is looked for only at start");
    return true;
}

bool UdevKeyboardSource::Matches(udev_device* device) const
{
    const char* sysname = udev_device_get_sysname(device);
    if (sysname == nullptr || std::strncmp(sysname, "event", 5) != 0)
        return false;
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    if (hid == nullptr)
        return false;
    unsigned vendor = 0, product = 0;
    if (!ParseHidId(udev_device_get_property_value(hid, "HID_ID"), vendor, product))
        return false;
    return vendor == vendor_ && product == product_;
}

std::unique_ptr<IKeyboardDevice> UdevKeyboardSource::OpenDevice(udev_device* device) const
{
    const char* node = udev_device_get_devnode(device);
    if (node == nullptr)
        return nullptr;
    auto keyboard = std::make_unique<EvdevKeyboard>(node, uinputPath_);
    if (!keyboard->Open()) {
        components::Log("cannot open %s", node);
        return nullptr;
    }
    return keyboard;
}

std::vector<std::unique_ptr<IKeyboardDevice>> UdevKeyboardSource::Present()
{
    std::vector<std::unique_ptr<IKeyboardDevice>> found;
    if (!udev_)
        return found;
    udev_enumerate* e = udev_enumerate_new(udev_);
    udev_enumerate_add_match_subsystem(e, "input");
    udev_enumerate_add_match_sysname(e, "event*");
    udev_enumerate_scan_devices(e);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e))
    {
        udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
        if (device == nullptr)
            continue;
        if (Matches(device)) {
            if (auto keyboard = OpenDevice(device))
                found.push_back(std::move(keyboard));
        }
        udev_device_unref(device);
    }
    udev_enumerate_unref(e);
    return found;
}

int UdevKeyboardSource::Descriptor() const
{
    return monitor_ ? udev_monitor_get_fd(monitor_) : -1;
}

void UdevKeyboardSource::Changes(std::vector<std::unique_ptr<IKeyboardDevice>>& added,
                                 std::vector<std::string>& removed)
{
    if (!monitor_)
        return;
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        if (action && node && std::strcmp(action, "remove") == 0) {
            removed.emplace_back(node);
        } else if (action && std::strcmp(action, "add") == 0 && Matches(device)) {
            if (auto keyboard = OpenDevice(device))
                added.push_back(std::move(keyboard));
        }
        udev_device_unref(device);
    }
}

} // namespace vhidflt
