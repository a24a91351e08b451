#include "hid/HidDiscovery.h"

#include "hid/HidPath.h"
#include "hid/HidTrace.h"

#include <cerrno>

namespace hid {

namespace {

constexpr uint32_t kReadWrite = 0xC0000003u;
constexpr uint32_t kInterfaceActive = 1;

bool Matches(const ParsedHidPath& parsed, int32_t vendorId, const std::vector<int32_t>& productIds,
             int32_t interfaceNumber, int32_t collectionNumber)
{
    if (!productIds.empty()) {
        bool listed = false;
        for (int32_t productId : productIds)
            listed = listed || productId == parsed.productId;
        if (!listed)
            return false;
    }
    if (vendorId > 0 && vendorId != parsed.vendorId)
        return false;
    if (interfaceNumber != -1 && (interfaceNumber < -1 || interfaceNumber != parsed.interfaceNumber))
        return false;
    if (collectionNumber != -1 && (collectionNumber < -1 || collectionNumber != parsed.collectionNumber))
        return false;
    return true;
}

} // namespace

HidInterfaceList FindHidInterfaces(HidBackend& backend, int32_t vendorId, int32_t productIdCount,
                                   const int32_t* productIds, int32_t interfaceNumber, int32_t collectionNumber)
{
    HidInterfaceList list;
    std::vector<int32_t> products;
    if (productIds && productIdCount > 0)
        products.assign(productIds, productIds + productIdCount);
    if (products.empty() && vendorId <= 0)
        return list;

    std::vector<HidCollectionRecord> records;
    if (!backend.Enumerate(records))
        return list;
    Trace("got classs: guid={%s}\n", kHidInterfaceClassGuid);

    for (size_t index = 0; index < records.size(); ++index) {
        Trace("enum interface: guid={%s} index=%d\n", kHidInterfaceClassGuid, int(index));
        const std::string& path = records[index].path;
        ParsedHidPath parsed;
        if (!ParseHidDevicePath(path, parsed))
            continue;
        if (!Matches(parsed, vendorId, products, interfaceNumber, collectionNumber))
            continue;

        HidInterfaceInfo& info = list.emplace_back();
        info.path = path;
        info.flags = kInterfaceActive;
        info.vendorId = parsed.vendorId;
        info.productId = parsed.productId;

        const HidHandle handle(backend.Open(path, kReadWrite));
        Trace("open dev: %08x\n", static_cast<unsigned>(handle.TraceValue()));
        if (!handle.IsOpen())
            continue;
        HidAttributes attributes;
        if (handle.Connection()->GetAttributes(attributes)) {
            info.release = attributes.versionNumber;
            info.releaseNumber = attributes.versionNumber;
        }
        HidCaps caps;
        if (handle.Connection()->GetCaps(caps)) {
            info.usagePage = caps.usagePage;
            info.usage = caps.usage;
        }
    }
    return list;
}

void FreeHidInterfaceList(HidInterfaceList& list)
{
    list.clear();
    list.shrink_to_fit();
}

bool FindVirtualDevice(HidBackend& backend, HidHandle* handle)
{
    if (!handle) {
        Trace("Error: Invalid device handle parameter\n");
        return false;
    }
    *handle = HidHandle::Failed();

    std::vector<HidCollectionRecord> records;
    if (!backend.Enumerate(records)) {
        Trace("Error 0x%x retrieving device interface list size.\n", static_cast<unsigned>(errno));
        return false;
    }
    if (records.empty()) {
        Trace("Error: No active device interfaces found.\n Is the sample driver loaded?");
        return false;
    }
    Trace("\n....looking for our HID device (with UP=0x%04X and Usage=0x%02X)\n", kVirtualDeviceUsagePage,
          kVirtualDeviceUsage);

    bool found = false;
    for (const auto& record : records) {
        HidHandle candidate(backend.Open(record.path, kReadWrite));
        if (!candidate.IsOpen()) {
            Trace("Warning: CreateFile failed: %d\n", errno);
            continue;
        }
        HidAttributes attributes;
        if (!candidate.Connection()->GetAttributes(attributes)) {
            Trace("Error: HidD_GetAttributes failed \n");
            continue;
        }
        Trace("Device Attributes - PID: 0x%x, VID: 0x%x \n", attributes.productId, attributes.vendorId);
        if (attributes.vendorId != kVirtualDeviceVendorId || attributes.productId != kVirtualDeviceProductId) {
            Trace("Device attributes doesn't match the sample \n");
            continue;
        }
        HidCaps caps;
        if (!candidate.Connection()->GetCaps(caps)) {
            Trace("Error: HidP_GetCaps failed \n");
            continue;
        }
        if (caps.usagePage == kVirtualDeviceUsagePage && caps.usage == kVirtualDeviceUsage) {
            Trace("Success: Found my device.. \n");
            *handle = candidate; // an earlier match's handle closes here
            found = true;
        }
    }
    if (!found)
        *handle = HidHandle::Failed();
    return found;
}

} // namespace hid
