#pragma once

#include "driver/inject/IVHidevProxy.h"
#include "shared/VirtualDevicePacket.h"

#include <cstdint>

// The four input reports of the virtual device, each with the sink it is sent through.

// Report 1: byte 0 reserved, bytes 1-32 a bit map of keyboard usages 0-255 (modifiers too).
struct KeyboardReport {
    static constexpr uint32_t kPayloadLength = vdevpacket::kKeyboardPayload;
    uint8_t reportId = vdevpacket::kKeyboardReport;
    IVHidevProxy* sink = nullptr;
    uint8_t payload[kPayloadLength] = {};

    void Set(uint16_t usage, bool pressed) {
        uint8_t u = uint8_t(usage & 0xFF);
        uint8_t bit = uint8_t(1u << (u & 7));
        if (pressed)
            payload[1 + (u >> 3)] |= bit;
        else
            payload[1 + (u >> 3)] &= uint8_t(~bit);
    }
    bool Send() { return sink && sink->SendReport(payload, kPayloadLength, reportId); }
};

// Report 2: buttons (bit n = button n), X, Y, wheel.
struct MouseReport {
    static constexpr uint32_t kPayloadLength = vdevpacket::kMousePayload;
    uint8_t reportId = vdevpacket::kMouseReport;
    uint8_t payload[kPayloadLength] = {};
    IVHidevProxy* sink = nullptr;

    bool Send() { return sink && sink->SendReport(payload, kPayloadLength, reportId); }
};

// Reports 3 (consumer control) and 4 (system control): one active usage, 16 bits LE, 0 = none.
struct UsageReport {
    static constexpr uint32_t kPayloadLength = vdevpacket::kUsagePayload;
    uint8_t reportId = 0;
    uint8_t payload[kPayloadLength] = {};
    IVHidevProxy* sink = nullptr;

    void SetUsage(uint16_t usage) {
        payload[0] = uint8_t(usage);
        payload[1] = uint8_t(usage >> 8);
    }
    bool Send() { return sink && sink->SendReport(payload, kPayloadLength, reportId); }
};
