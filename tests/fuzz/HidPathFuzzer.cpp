// libFuzzer target: device paths arrive from the system and from device-change messages.
#include "hid/HidPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path(reinterpret_cast<const char*>(data), size);
    hid::ParsedHidPath parsed;
    if (hid::ParseHidDevicePath(path, parsed)) {
        // Interface and collection come from two hex digits each.
        if (parsed.interfaceNumber < -1 || parsed.interfaceNumber > 0xFF || parsed.collectionNumber < -1
            || parsed.collectionNumber > 0xFF)
            std::abort();
    }
    const std::string node = hid::DeviceNodeOfPath(path);
    if (node.find('/') != std::string::npos || node == "..")
        std::abort();
    hid::CollectionIndexOfPath(path);
    return 0;
}
