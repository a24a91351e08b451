#include "hid/SysfsHidBackend.h"

#include "hid/HidDiscovery.h"
#include "hid/HidPath.h"
#include "hid/HidrawConnection.h"
#include "hid/SysfsDevice.h"
#include "hid/UdevDeviceChangeSource.h"
#include "hid/VirtualDeviceLease.h"

#include <cerrno>
#include <fcntl.h>

namespace hid {

SysfsHidBackend::SysfsHidBackend(std::string sysfsRoot, std::string devRoot)
    : sysfsRoot_(std::move(sysfsRoot))
    , devRoot_(std::move(devRoot))
{
}

std::vector<HidCollectionRecord> SysfsHidBackend::RecordsOfNode(const std::string& nodeName) const
{
    std::vector<HidCollectionRecord> records;
    const auto node = ReadSysfsHidNode(sysfsRoot_, nodeName);
    if (!node)
        return records;

    HidCollectionRecord base;
    base.node = nodeName;
    base.vendorId = node->vendorId;
    base.productId = node->productId;
    base.release = node->release;
    base.name = node->name;

    const ReportDescriptorInfo info = ParseReportDescriptor(node->descriptor);
    if (info.collections.empty()) {
        // Still listed, so that a device with an unreadable or empty descriptor shows up.
        base.path = MakeHidDevicePath(node->vendorId, node->productId, node->interfaceNumber, 0, nodeName);
        records.push_back(base);
        return records;
    }
    const bool numbered = info.collections.size() > 1;
    for (size_t i = 0; i < info.collections.size(); ++i) {
        HidCollectionRecord record = base;
        record.caps = info.collections[i];
        record.path = MakeHidDevicePath(node->vendorId, node->productId, node->interfaceNumber,
                                        numbered ? int(i + 1) : 0, nodeName);
        records.push_back(std::move(record));
    }
    return records;
}

bool SysfsHidBackend::Enumerate(std::vector<HidCollectionRecord>& records)
{
    records.clear();
    std::vector<std::string> nodes;
    if (!ListHidrawNodes(sysfsRoot_, nodes))
        return false;
    for (const auto& node : nodes) {
        auto more = RecordsOfNode(node);
        records.insert(records.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return true;
}

std::shared_ptr<HidConnection> SysfsHidBackend::Open(const std::string& path, uint32_t access)
{
    const std::string node = DeviceNodeOfPath(path);
    if (!IsHidrawNodeName(node)) {
        errno = ENOENT;
        return nullptr;
    }
    // The virtual device's packets go to vhidev over its writer lease: its node is root's.
    // Without a vhidev listening (root's tools, an older setup) the node is opened as before.
    for (const auto& record : RecordsOfNode(node)) {
        if (record.path != path || record.vendorId != kVirtualDeviceVendorId ||
            record.productId != kVirtualDeviceProductId || record.caps.usagePage != kVirtualDeviceUsagePage ||
            record.caps.usage != kVirtualDeviceUsage)
            continue;
        // Refused or busy, the device is still there and the writer takes the lease once it
        // may: the program does not install a device that exists, nor need a restart.
        VirtualDeviceLease::Answer answer;
        if (auto lease = VirtualDeviceLease::TakeOrWait(record, answer))
            return lease;
    }
    const bool read = access & 0x80000000u;
    const bool write = access & 0x40000000u;
    const int mode = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    const int fd = ::open((devRoot_ + "/" + node).c_str(), mode | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    return std::make_shared<HidrawConnection>(fd, sysfsRoot_, node, CollectionIndexOfPath(path));
}

std::unique_ptr<DeviceChangeSource> SysfsHidBackend::WatchDeviceChanges()
{
    return UdevDeviceChangeSource::Create(*this);
}

} // namespace hid
