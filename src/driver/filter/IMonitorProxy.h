#pragma once

#include <cstdint>

namespace HidUsbFilter {

// A listener for key events from the filter channel. A non-zero result means the event is
// handled: listeners asked after this one do not see it.
class IMonitorProxy {
public:
    virtual ~IMonitorProxy() = default;
    virtual int OnKeyEvent(uint8_t page, uint16_t usage, bool pressed) = 0;
};

} // namespace HidUsbFilter
