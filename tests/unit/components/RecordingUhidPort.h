#pragma once

#include "UhidPort.h"

#include <cstring>
#include <vector>

// Keeps every event a device writes, in order.
class RecordingUhidPort : public components::IUhidPort {
public:
    bool Write(const uhid_event& event) override
    {
        events.push_back(event);
        return accept;
    }

    std::vector<uhid_event> OfType(unsigned type) const
    {
        std::vector<uhid_event> result;
        for (const auto& e : events)
            if (e.type == type)
                result.push_back(e);
        return result;
    }

    std::vector<uhid_event> events;
    bool accept = true;
};

inline uhid_event OutputEvent(const std::vector<unsigned char>& data, unsigned char rtype = UHID_OUTPUT_REPORT)
{
    uhid_event e;
    std::memset(&e, 0, sizeof e);
    e.type = UHID_OUTPUT;
    std::memcpy(e.u.output.data, data.data(), data.size());
    e.u.output.size = static_cast<__u16>(data.size());
    e.u.output.rtype = rtype;
    return e;
}
