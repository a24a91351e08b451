#pragma once

#include <cstdint>

// Where a virtual-device report goes: one packet per call, true when it was written.
class IVHidevProxy {
public:
    virtual ~IVHidevProxy() = default;
    virtual bool SendReport(const uint8_t* payload, uint32_t length, uint8_t reportId) = 0;
};
