#pragma once

#include "hid/HidBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace hid {

// Starts following arrivals and removals of HID collections on BACKEND. The
// main window watches the result's Descriptor() on its event loop and, when it is readable,
// handles each of ReadChanges() (an arrival or removal and the collection's path) as the
// device-change message does. Null when it cannot be set up; the
// program then does not follow plugging.
std::unique_ptr<DeviceChangeSource> RegisterKeyboardNotifications(HidBackend& backend);

// The configured keyboard collection (config.xml's vid, pid, interface, subdevice).
struct KeyboardIdentity {
    int32_t vendorId = 0;
    int32_t productId = 0;
    int32_t interfaceNumber = -1;
    int32_t collectionNumber = -1;
};

// Whether an arrived or removed PATH is the configured keyboard: each part the path carries
// must equal the configured value; a part the path lacks (a vendor or product id of 0, no
// &mi_, no &col) is not compared. Unlike the search's rule, a configured -1 is no wildcard.
// A path that does not parse is not the keyboard.
bool IsConfiguredKeyboard(const std::string& path, const KeyboardIdentity& keyboard);

} // namespace hid
