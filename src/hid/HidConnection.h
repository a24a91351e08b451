#pragma once

#include "hid/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace hid {

// Identity of an opened device.
struct HidAttributes {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0; // the release number
};

// One open top-level collection, as a backend provides it. Closed when destroyed.
// Implementations must allow the four I/O operations to be called from several threads.
class HidConnection {
public:
    virtual ~HidConnection() = default;

    // The value traces show for this handle (the file descriptor where there is one).
    virtual int TraceValue() const = 0;

    virtual bool GetAttributes(HidAttributes& attributes) = 0;
    virtual bool GetCaps(HidCaps& caps) = 0;

    // Feature reports; BUFFER[0] is the report id and counts in LENGTH.
    virtual bool GetFeature(uint8_t* buffer, size_t length) = 0;
    virtual bool SetFeature(const uint8_t* buffer, size_t length) = 0;

    // Writes an output report; may block as long as the device takes. Returns the number of
    // bytes written, or -1 with errno set.
    virtual long Write(const uint8_t* buffer, size_t length) = 0;
};

} // namespace hid
