#pragma once

#include "KeyboardDevice.h"

struct udev;
struct udev_device;
struct udev_monitor;

namespace vhidflt {

// The evdev nodes of the HID device with the configured vendor and product id, from udev, and
// their arrival and removal. Nodes without a HID device above them (our own uinput clones
// among them) never match.
class UdevKeyboardSource final : public IKeyboardSource {
public:
    UdevKeyboardSource(unsigned vendor, unsigned product, std::string uinputPath);
    ~UdevKeyboardSource() override;
    UdevKeyboardSource(const UdevKeyboardSource&) = delete;
    UdevKeyboardSource& operator=(const UdevKeyboardSource&) = delete;

    bool Open();

    std::vector<std::unique_ptr<IKeyboardDevice>> Present() override;
    int Descriptor() const override;
    void Changes(std::vector<std::unique_ptr<IKeyboardDevice>>& added, std::vector<std::string>& removed) override;

private:
    bool Matches(udev_device* device) const;
    std::unique_ptr<IKeyboardDevice> OpenDevice(udev_device* device) const;

    unsigned vendor_;
    unsigned product_;
    std::string uinputPath_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

// Vendor and product of a HID_ID property ("0003:00001209:00000001"); false when malformed.
bool ParseHidId(const char* text, unsigned& vendor, unsigned& product);

} // namespace vhidflt
