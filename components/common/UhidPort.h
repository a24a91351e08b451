#pragma once

#include <linux/uhid.h>

#include <cstddef>

namespace components {

// Where a uhid device's events are written: the real /dev/uhid file or a test's recorder.
class IUhidPort {
public:
    virtual ~IUhidPort() = default;
    virtual bool Write(const uhid_event& event) = 0;
};

// Builds the creation event of a uhid device. NAME and PHYS are cut to their fields.
uhid_event MakeCreateEvent(const char* name, const char* phys, unsigned short bus, unsigned vendor,
                           unsigned product, const unsigned char* descriptor, std::size_t descriptorSize);

} // namespace components
