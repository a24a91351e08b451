#pragma once

#include "hid/HidBackend.h"
#include "hid/HidHandle.h"
#include "hid/HidPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hid {

// One interface found by FindHidInterfaces.
struct HidInterfaceInfo {
    std::string path;
    std::string interfaceClass = kHidInterfaceClassGuid; // the HID class
    int32_t reserved = 0;
    uint32_t flags = 0;          // 1: the interface is active
    int32_t vendorId = 0;        // from the path
    int32_t productId = 0;       // from the path
    uint32_t release = 0;        // release number, 0 when the device could not be opened
    uint16_t releaseNumber = 0;  // the same as 16 bits; the copy callers read
    uint16_t usagePage = 0;      // 0 when the capabilities could not be read
    uint16_t usage = 0;
};

// The caller's list of matches, in enumeration order.
using HidInterfaceList = std::vector<HidInterfaceInfo>;

// Matching interfaces among the present HID collections of BACKEND:
// - vendor id 0 or less: any vendor; otherwise equal to the path's;
// - PRODUCTIDS empty (null, or a count of 0 or less): any product; otherwise the path's
//   product id is one of them; an empty list with vendor id 0 or less finds nothing;
// - interface and collection -1: any; 0 or more: equal to the path's; below -1: nothing.
// Each match is opened once to read its release number and usage; one that cannot be opened
// stays in the list with zeros there.
HidInterfaceList FindHidInterfaces(HidBackend& backend, int32_t vendorId, int32_t productIdCount,
                                   const int32_t* productIds, int32_t interfaceNumber, int32_t collectionNumber);

// Releases every record of LIST (the list is empty afterwards).
void FreeHidInterfaceList(HidInterfaceList& list);

// Looks for the virtual HID device of the driver bridge (vendor 0xDEED, product 0xFEED,
// usage page 0xFF00, usage 0x01). On success HANDLE holds it open (the last match when
// several match); on failure HANDLE is Failed (or untouched when null).
bool FindVirtualDevice(HidBackend& backend, HidHandle* handle);

inline constexpr uint16_t kVirtualDeviceVendorId = 0xDEED;
inline constexpr uint16_t kVirtualDeviceProductId = 0xFEED;
inline constexpr uint16_t kVirtualDeviceUsagePage = 0xFF00;
inline constexpr uint16_t kVirtualDeviceUsage = 0x01;

} // namespace hid
