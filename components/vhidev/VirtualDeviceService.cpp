#include "VirtualDeviceService.h"

#include "PacketTranslator.h"
#include "VirtualDeviceDescriptor.h"

#include <cerrno>
#include <cstring>
#include <linux/input.h>

namespace vhidev {

VirtualDeviceService::VirtualDeviceService(components::IUhidPort& port)
    : port_(port)
{
}

bool VirtualDeviceService::Create(const char* name)
{
    const uhid_event event = components::MakeCreateEvent(name, "vhidev", BUS_VIRTUAL, kVendorId, kProductId,
                                                         ReportDescriptor(), ReportDescriptorSize());
    created_ = port_.Write(event);
    return created_;
}

bool VirtualDeviceService::SendInput(const std::uint8_t* data, std::size_t size)
{
    uhid_event event;
    std::memset(&event, 0, sizeof event);
    event.type = UHID_INPUT2;
    event.u.input2.size = static_cast<__u16>(size);
    std::memcpy(event.u.input2.data, data, size);
    return port_.Write(event);
}

bool VirtualDeviceService::HandleEvent(const uhid_event& event)
{
    switch (event.type) {
    case UHID_START:
        started_ = true;
        return true;
    case UHID_STOP:
        started_ = false;
        return false;
    case UHID_OUTPUT: {
        const auto& out = event.u.output;
        InputReport report;
        const std::size_t size = out.size <= sizeof out.data ? out.size : sizeof out.data;
        if (out.rtype != UHID_OUTPUT_REPORT || !PacketTranslator::Translate(out.data, size, report)) {
            ++dropped_;
            return true;
        }
        if (SendInput(report.bytes.data(), report.size))
            ++injected_;
        return true;
    }
    case UHID_GET_REPORT:
    case UHID_SET_REPORT: {
        // No report can be read back or set; answer at once so the caller does not wait for
        // the kernel's time-out. The id sits at the same place in both requests and replies.
        uhid_event reply;
        std::memset(&reply, 0, sizeof reply);
        reply.type = event.type == UHID_GET_REPORT ? UHID_GET_REPORT_REPLY : UHID_SET_REPORT_REPLY;
        reply.u.get_report_reply.id = event.u.get_report.id;
        reply.u.get_report_reply.err = EIO;
        port_.Write(reply);
        if (event.type == UHID_SET_REPORT)
            ++dropped_;
        return true;
    }
    default:
        return true; // open, close and anything newer need no answer
    }
}

void VirtualDeviceService::InjectPacket(const std::uint8_t* data, std::size_t size)
{
    InputReport report;
    if (!created_ || !PacketTranslator::Translate(data, size, report)) {
        ++dropped_;
        return;
    }
    if (SendInput(report.bytes.data(), report.size))
        ++injected_;
}

void VirtualDeviceService::ReleaseAll()
{
    if (!created_)
        return;
    for (std::uint8_t id : {kKeyboardReport, kMouseReport, kConsumerReport, kSystemReport}) {
        const InputReport released = PacketTranslator::Released(id);
        SendInput(released.bytes.data(), released.size);
    }
}

void VirtualDeviceService::ReleaseAndDestroy()
{
    if (!created_)
        return;
    ReleaseAll();
    uhid_event event;
    std::memset(&event, 0, sizeof event);
    event.type = UHID_DESTROY;
    port_.Write(event);
    created_ = false;
    started_ = false;
}

} // namespace vhidev
