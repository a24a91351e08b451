#include "hid/KeyboardNotifications.h"

#include "hid/HidPath.h"

namespace hid {

std::unique_ptr<DeviceChangeSource> RegisterKeyboardNotifications(HidBackend& backend)
{
    return backend.WatchDeviceChanges();
}

bool IsConfiguredKeyboard(const std::string& path, const KeyboardIdentity& keyboard)
{
    ParsedHidPath parsed;
    if (!ParseHidDevicePath(path, parsed))
        return false;
    if (parsed.vendorId != 0 && parsed.vendorId != keyboard.vendorId)
        return false;
    if (parsed.productId != 0 && parsed.productId != keyboard.productId)
        return false;
    if (parsed.interfaceNumber >= 0 && parsed.interfaceNumber != keyboard.interfaceNumber)
        return false;
    if (parsed.collectionNumber >= 0 && parsed.collectionNumber != keyboard.collectionNumber)
        return false;
    return true;
}

} // namespace hid
