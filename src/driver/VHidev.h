#pragma once

#include "driver/IKeyInjector.h"
#include "driver/IVHidevProxy.h"
#include "driver/VirtualReports.h"
#include "hid/HidHandle.h"

#include <cstdint>
#include <mutex>

// The injector: keeps the state of the virtual device's keyboard, mouse, consumer-control and
// system-control reports and writes each changed report to the device's vendor collection as
// one packet (shared/VirtualDevicePacket.h: 0x05, report id, payload).
//
// Report changes and their packets happen under the write lock, so two threads pressing keys at
// once never lose each other's bits and every packet carries the state as of its change.
class VHidev : public IVHidevProxy, public IKeyInjector {
public:
    static constexpr size_t kPacketLength = vdevpacket::kPacketSize;
    static constexpr uint8_t kPacketMarker = vdevpacket::kPacketReport;

    // The process's injector, created on first use and never destroyed.
    static VHidev& Instance();

    // A separate injector (tests and tools); the program uses Instance().
    VHidev();
    VHidev(const VHidev&) = delete;
    VHidev& operator=(const VHidev&) = delete;

    bool SendReport(const uint8_t* payload, uint32_t length, uint8_t reportId) override;

    // Changes the report the usage page names and sends it: 1 when the packet was written,
    // 0 when it failed or nothing was sent.
    int PressUsage(uint16_t page, uint16_t usage, bool pressed) override;
    // Clears and sends the keyboard, mouse, consumer and system reports, in this order.
    void ReleaseAll() override;

    // The vendor collection's handle; Failed until the driver check finds the device.
    hid::HidHandle Handle() const;
    void SetHandle(hid::HidHandle handle);
    void CloseHandle();

    // Copies of the report state.
    KeyboardReport Keyboard() const;
    MouseReport Mouse() const;
    UsageReport Consumer() const;
    UsageReport System() const;

private:
    mutable std::recursive_mutex writeLock_; // packet writes, the handle and the report state
    hid::HidHandle handle_ = hid::HidHandle::Failed();
    KeyboardReport keyboard_;
    MouseReport mouse_;
    UsageReport consumer_;
    UsageReport system_;
};
