#pragma once

#include "driver/inject/IKeyInjector.h"
#include "driver/inject/IVHidevProxy.h"
#include "driver/inject/VirtualReports.h"
#include "hid/HidHandle.h"

#include <cstdint>
#include <mutex>

// The injector: keeps the state of the virtual device's keyboard, mouse, consumer-control and
// system-control reports and writes each changed report to the device's vendor collection as
// one packet (shared/VirtualDevicePacket.h: 0x05, report id, payload).
//
// Two plain locks, always taken in this order: the report lock keeps each report change together
// with its packet, so two threads pressing keys at once never lose each other's bits and packets
// leave in the order of the changes; the write lock guards the handle and each write, so a
// report's Send through its sink (this object) never takes a lock its caller already holds.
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
    mutable std::mutex reportLock_; // the four reports, each change with its packet
    mutable std::mutex writeLock_;  // the handle and each packet write
    hid::HidHandle handle_ = hid::HidHandle::Failed();
    KeyboardReport keyboard_;
    MouseReport mouse_;
    UsageReport consumer_;
    UsageReport system_;
};
