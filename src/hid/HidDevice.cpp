#include "hid/HidDevice.h"

#include "hid/HidDiscovery.h"
#include "hid/HidTrace.h"
#include "hid/OverlappedWrite.h"
#include "platform/NamedLock.h"

namespace hid {

HidDevice::HidDevice(std::shared_ptr<HidBackend> backend)
    : backend_(std::move(backend))
{
}

HidHandle HidDevice::Snapshot() const
{
    std::lock_guard guard(stateMutex_);
    return handle_;
}

bool HidDevice::Open(const char* path, uint32_t access)
{
    platform::NamedLock lock("HidDevice::Open");
    if (!path)
        return false;
    {
        std::lock_guard guard(stateMutex_);
        handle_.Close();
    }
    // Linux has no share modes: only the access part of the word matters.
    HidHandle handle(backend_->Open(path, access & 0xFF000000u));
    Trace("open dev: %08x\n", static_cast<unsigned>(handle.TraceValue()));
    HidCaps caps;
    const bool haveCaps = handle.IsOpen() && handle.Connection()->GetCaps(caps);
    std::lock_guard guard(stateMutex_);
    handle_ = handle;
    if (haveCaps)
        caps_ = caps;
    return handle_.IsOpen();
}

bool HidDevice::OpenMatching(int32_t vendorId, int32_t productIdCount, const int32_t* productIds,
                             int32_t interfaceNumber, int32_t collectionNumber, uint16_t* release, uint32_t access)
{
    platform::NamedLock lock("HidDevice::Open");
    HidInterfaceList list =
        FindHidInterfaces(*backend_, vendorId, productIdCount, productIds, interfaceNumber, collectionNumber);
    if (list.empty())
        return false;
    const bool opened = Open(list.front().path, access);
    if (release)
        *release = list.front().releaseNumber;
    FreeHidInterfaceList(list);
    return opened;
}

void HidDevice::Close()
{
    platform::NamedLock lock("HidDevice::Close");
    std::lock_guard guard(stateMutex_);
    handle_.Close();
}

bool HidDevice::IsOpen() const
{
    std::lock_guard guard(stateMutex_);
    return handle_.IsOpen();
}

bool HidDevice::GetFeature(uint8_t* buffer)
{
    platform::NamedLock lock("HidDevice::GetFeature");
    const HidHandle handle = Snapshot();
    if (!buffer || !handle.IsOpen())
        return false;
    return handle.Connection()->GetFeature(buffer, kReportLength);
}

bool HidDevice::SetFeature(const uint8_t* buffer)
{
    platform::NamedLock lock("HidDevice::SetFeature");
    const HidHandle handle = Snapshot();
    if (!buffer || !handle.IsOpen())
        return false;
    return handle.Connection()->SetFeature(buffer, kReportLength);
}

size_t HidDevice::Write(const uint8_t* buffer)
{
    platform::NamedLock lock("HidDevice::Write");
    HidHandle handle;
    HidCaps caps;
    {
        std::lock_guard guard(stateMutex_);
        handle = handle_;
        caps = caps_;
    }
    return OverlappedWrite(handle, buffer, kReportLength, overlapped_ ? kWriteTimeoutMs : -1, caps);
}

HidCaps HidDevice::Caps() const
{
    std::lock_guard guard(stateMutex_);
    return caps_;
}

HidHandle HidDevice::Handle() const
{
    return Snapshot();
}

} // namespace hid
