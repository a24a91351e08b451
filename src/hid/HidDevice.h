#pragma once

#include "hid/HidBackend.h"
#include "hid/HidHandle.h"
#include "hid/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace hid {

// The connection to the keyboard's command collection: 8-byte feature reports (get and set)
// and 8-byte output reports, each operation serialised against others of its kind, across
// threads and processes, by a named lock of the operation's name ("HidDevice::SetFeature").
// The class does not know what the bytes mean.
class HidDevice {
public:
    static constexpr uint32_t kReadWriteShared = 0xC0000003u; // the access word the program uses
    static constexpr size_t kReportLength = 8;
    static constexpr int kWriteTimeoutMs = 3000;

    // Opens and finds collections on BACKEND, which the device shares.
    explicit HidDevice(std::shared_ptr<HidBackend> backend);

    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    // Opens the collection PATH names, closing any open one first. ACCESS packs the access
    // (top byte: 0x80000000 read, 0x40000000 write) and the share mode (low byte). A null
    // path returns false and leaves the handle as it was. After a failed open the handle is
    // Failed. The capabilities are read on success and kept after Close.
    bool Open(const char* path, uint32_t access);
    bool Open(const std::string& path, uint32_t access) { return Open(path.c_str(), access); }

    // Opens the first interface FindHidInterfaces gives for the criteria, storing its 16-bit
    // release number in RELEASE when given. Without a match returns false and changes nothing.
    bool OpenMatching(int32_t vendorId, int32_t productIdCount, const int32_t* productIds, int32_t interfaceNumber,
                      int32_t collectionNumber, uint16_t* release, uint32_t access);

    void Close();
    bool IsOpen() const;

    // BUFFER holds kReportLength bytes; byte 0 is the report id.
    bool GetFeature(uint8_t* buffer);
    bool SetFeature(const uint8_t* buffer);
    // Writes the output report within kWriteTimeoutMs; the bytes written, 0 on failure.
    size_t Write(const uint8_t* buffer);

    HidCaps Caps() const;
    HidHandle Handle() const;
    // Where this device finds and opens collections.
    HidBackend& Backend() const { return *backend_; }

private:
    HidHandle Snapshot() const;

    std::shared_ptr<HidBackend> backend_;
    const int overlapped_ = 1; // writes wait with a time limit
    // Guards handle_ and caps_ only (never held during I/O): the delayed effect re-send
    // calls SetFeature from a worker thread while the user interface thread may reopen.
    mutable std::mutex stateMutex_;
    HidCaps caps_;
    HidHandle handle_;
};

} // namespace hid
