// libFuzzer target: the report-descriptor parser reads bytes a device supplies.
#include "hid/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const hid::ReportDescriptorInfo info = hid::ParseReportDescriptor(data, size);
    // Each top-level collection needs at least its two-byte Collection item.
    if (info.collections.size() > size / 2 + 1)
        std::abort();
    return 0;
}
