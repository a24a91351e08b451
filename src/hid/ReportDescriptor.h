#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hid {

// What the program needs to know of one top-level collection: its usage and the byte
// lengths of its longest input, output and feature report. A length counts the report-id
// byte (a zero byte when the device uses no report ids) and is 0 when the collection has
// no report of that kind.
struct HidCaps {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t inputReportByteLength = 0;
    uint16_t outputReportByteLength = 0;
    uint16_t featureReportByteLength = 0;

    bool operator==(const HidCaps&) const = default;
};

struct ReportDescriptorInfo {
    std::vector<HidCaps> collections; // top-level collections in descriptor order
    bool complete = true;             // false: truncated, or a collection left open
};

// Parses a report descriptor. The bytes come from a device and are not trusted: every
// read is bounds-checked, long items are skipped, the global-item stack is bounded and
// sizes saturate, so any input gives a result in time linear in its length. Parsing stops
// at a truncated item; the collections seen so far are kept.
ReportDescriptorInfo ParseReportDescriptor(const uint8_t* data, size_t size);
inline ReportDescriptorInfo ParseReportDescriptor(const std::vector<uint8_t>& bytes)
{
    return ParseReportDescriptor(bytes.data(), bytes.size());
}

} // namespace hid
