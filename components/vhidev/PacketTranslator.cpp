#include "PacketTranslator.h"

#include "VirtualDeviceDescriptor.h"

#include <cstring>

namespace vhidev {

bool PacketTranslator::Translate(const std::uint8_t* data, std::size_t size, InputReport& report)
{
    if (data == nullptr || size != kPacketSize || data[0] != kPacketReport)
        return false;
    const std::uint8_t id = data[1];
    const std::size_t payload = PayloadSize(id);
    if (payload == 0)
        return false;
    report = InputReport{};
    report.bytes[0] = id;
    std::memcpy(report.bytes.data() + 1, data + kPacketHeader, payload);
    if (id == kKeyboardReport)
        report.bytes[1] = 0; // the reserved byte
    report.size = payload + 1;
    return true;
}

InputReport PacketTranslator::Released(std::uint8_t id)
{
    InputReport report;
    const std::size_t payload = PayloadSize(id);
    if (payload == 0)
        return report;
    report.bytes[0] = id;
    report.size = payload + 1;
    return report;
}

} // namespace vhidev
