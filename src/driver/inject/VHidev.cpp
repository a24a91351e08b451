#include "driver/inject/VHidev.h"

#include "shared/UsagePages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kUsageX = 0x30;
constexpr uint16_t kUsageY = 0x31;
constexpr uint16_t kUsageWheel = 0x38;
constexpr uint16_t kFirstSystemUsage = 0x80;

} // namespace

VHidev& VHidev::Instance() {
    static VHidev instance;
    return instance;
}

VHidev::VHidev() {
    keyboard_.sink = this;
    mouse_.sink = this;
    consumer_.sink = this;
    system_.sink = this;
    consumer_.reportId = vdevpacket::kConsumerReport;
    system_.reportId = vdevpacket::kSystemReport;
}

bool VHidev::SendReport(const uint8_t* payload, uint32_t length, uint8_t reportId) {
    uint8_t packet[kPacketLength] = {};
    packet[0] = kPacketMarker;
    packet[1] = reportId;
    if (payload)
        std::memcpy(packet + vdevpacket::kPacketHeader, payload,
                    std::min<size_t>(length, kPacketLength - vdevpacket::kPacketHeader));
    std::lock_guard lock(writeLock_);
    return handle_.Write(packet, kPacketLength) == long(kPacketLength);
}

int VHidev::PressUsage(uint16_t page, uint16_t usage, bool pressed) {
    std::lock_guard lock(reportLock_);
    switch (page) {
    case usagepage::kKeyboard:
        keyboard_.Set(usage, pressed);
        return keyboard_.Send() ? 1 : 0;
    case usagepage::kMouseButtons: {
        uint8_t button = uint8_t(usage & 0xFF);
        if (button < 8) {
            if (pressed)
                mouse_.payload[0] |= uint8_t(1u << button);
            else
                mouse_.payload[0] &= uint8_t(~(1u << button));
        }
        return mouse_.Send() ? 1 : 0;
    }
    case usagepage::kGenericDesktop:
        if (usage >= kFirstSystemUsage) {
            system_.SetUsage(pressed ? usage : 0);
            return system_.Send() ? 1 : 0;
        }
        // The caller gives no movement amount: the byte keeps the usage number itself.
        if (usage == kUsageX || usage == kUsageY || usage == kUsageWheel) {
            int index = usage == kUsageX ? 1 : usage == kUsageY ? 2 : 3;
            mouse_.payload[index] = uint8_t(usage);
            return mouse_.Send() ? 1 : 0;
        }
        return 0;
    case usagepage::kConsumer:
        consumer_.SetUsage(pressed ? usage : 0);
        return consumer_.Send() ? 1 : 0;
    default:
        return 0;
    }
}

void VHidev::ReleaseAll() {
    std::lock_guard lock(reportLock_);
    std::memset(keyboard_.payload, 0, sizeof keyboard_.payload);
    keyboard_.Send();
    std::memset(mouse_.payload, 0, sizeof mouse_.payload);
    mouse_.Send();
    consumer_.SetUsage(0);
    consumer_.Send();
    system_.SetUsage(0);
    system_.Send();
}

hid::HidHandle VHidev::Handle() const {
    std::lock_guard lock(writeLock_);
    return handle_;
}

void VHidev::SetHandle(hid::HidHandle handle) {
    std::lock_guard lock(writeLock_);
    // On the system the handle is vhidev's writer lease (see hid::VirtualDeviceLease): when
    // the process dies, the lease ends and vhidev releases every key it left down.
    handle_ = std::move(handle);
}

void VHidev::CloseHandle() {
    std::lock_guard lock(writeLock_);
    handle_ = hid::HidHandle::Failed();
}

KeyboardReport VHidev::Keyboard() const {
    std::lock_guard lock(reportLock_);
    return keyboard_;
}

MouseReport VHidev::Mouse() const {
    std::lock_guard lock(reportLock_);
    return mouse_;
}

UsageReport VHidev::Consumer() const {
    std::lock_guard lock(reportLock_);
    return consumer_;
}

UsageReport VHidev::System() const {
    std::lock_guard lock(reportLock_);
    return system_;
}
