#include "EmulatorDevice.h"

#include <cerrno>
#include <cstring>
#include <linux/input.h>

namespace kbdemu {

using emu::EmulatedKeyboard;

EmulatorDevice::EmulatorDevice(EmulatedKeyboard& model, components::IUhidPort& boot, components::IUhidPort& command,
                               std::string physPrefix)
    : model_(model)
    , boot_(boot)
    , command_(command)
    , physPrefix_(std::move(physPrefix))
{
}

bool EmulatorDevice::Plug()
{
    if (plugged_)
        return true;
    typing_.Clear();
    const auto create = [&](components::IUhidPort& port, int interface, const std::vector<std::uint8_t>& descriptor) {
        const std::string phys = physPrefix_ + "/input" + std::to_string(interface);
        uhid_event event = components::MakeCreateEvent(EmulatedKeyboard::kName, phys.c_str(), BUS_USB,
                                                       EmulatedKeyboard::kVendorId, EmulatedKeyboard::kProductId,
                                                       descriptor.data(), descriptor.size());
        event.u.create2.version = EmulatedKeyboard::kRelease;
        return port.Write(event);
    };
    const bool boot = create(boot_, EmulatedKeyboard::kBootInterface, EmulatedKeyboard::BootInterfaceDescriptor());
    const bool command =
        create(command_, EmulatedKeyboard::kCommandInterface, EmulatedKeyboard::CommandInterfaceDescriptor());
    plugged_ = boot && command;
    return plugged_;
}

void EmulatorDevice::Unplug()
{
    if (!plugged_)
        return;
    typing_.Clear();
    SendKeyboard();
    SendConsumer();
    uhid_event event;
    std::memset(&event, 0, sizeof event);
    event.type = UHID_DESTROY;
    boot_.Write(event);
    command_.Write(event);
    plugged_ = false;
}

bool EmulatorDevice::Press(std::uint16_t page, std::uint16_t usage)
{
    return Send(typing_.Press(page, usage));
}

bool EmulatorDevice::Release(std::uint16_t page, std::uint16_t usage)
{
    return Send(typing_.Release(page, usage));
}

bool EmulatorDevice::Send(TypingState::Report changed)
{
    if (changed == TypingState::Report::Keyboard)
        return SendKeyboard();
    if (changed == TypingState::Report::Consumer)
        return SendConsumer();
    return false;
}

bool EmulatorDevice::SendKeyboard()
{
    return SendInput(boot_, typing_.KeyboardReport());
}

bool EmulatorDevice::SendConsumer()
{
    return SendInput(command_, typing_.ConsumerReport());
}

bool EmulatorDevice::SendInput(components::IUhidPort& port, const std::vector<std::uint8_t>& report)
{
    if (!plugged_)
        return false;
    uhid_event event;
    std::memset(&event, 0, sizeof event);
    event.type = UHID_INPUT2;
    event.u.input2.size = static_cast<__u16>(report.size());
    std::memcpy(event.u.input2.data, report.data(), report.size());
    return port.Write(event);
}

void EmulatorDevice::Reply(components::IUhidPort& port, const uhid_event& request, int error,
                           const std::uint8_t* data, std::size_t size)
{
    uhid_event reply;
    std::memset(&reply, 0, sizeof reply);
    if (request.type == UHID_GET_REPORT) {
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = request.u.get_report.id;
        reply.u.get_report_reply.err = static_cast<__u16>(error);
        if (data && size <= sizeof reply.u.get_report_reply.data) {
            reply.u.get_report_reply.size = static_cast<__u16>(size);
            std::memcpy(reply.u.get_report_reply.data, data, size);
        }
    } else {
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = request.u.set_report.id;
        reply.u.set_report_reply.err = static_cast<__u16>(error);
    }
    port.Write(reply);
}

bool EmulatorDevice::HandleEvent(Interface interface, const uhid_event& event)
{
    components::IUhidPort& port = interface == Interface::Boot ? boot_ : command_;
    switch (event.type) {
    case UHID_GET_REPORT: {
        std::uint8_t reply[EmulatedKeyboard::kReportLength];
        const std::size_t n = interface == Interface::Command && event.u.get_report.rtype == UHID_FEATURE_REPORT
                                  ? model_.GetFeature(event.u.get_report.rnum, reply, sizeof reply)
                                  : 0;
        Reply(port, event, n ? 0 : EIO, reply, n);
        return false;
    }
    case UHID_SET_REPORT: {
        const auto& r = event.u.set_report;
        const std::size_t size = r.size <= sizeof r.data ? r.size : sizeof r.data;
        if (interface != Interface::Command) {
            Reply(port, event, EIO);
            return false;
        }
        if (r.rtype == UHID_FEATURE_REPORT) {
            Reply(port, event, model_.SetFeature(r.data, size) ? 0 : EIO);
            return false;
        }
        // An output report sent as a request rather than written.
        const auto reaction = model_.Output(r.data, size);
        Reply(port, event, 0);
        return reaction == EmulatedKeyboard::Reaction::FactoryReset;
    }
    case UHID_OUTPUT: {
        const auto& o = event.u.output;
        if (interface != Interface::Command || o.rtype != UHID_OUTPUT_REPORT)
            return false; // the boot keyboard's LEDs
        const std::size_t size = o.size <= sizeof o.data ? o.size : sizeof o.data;
        return model_.Output(o.data, size) == EmulatedKeyboard::Reaction::FactoryReset;
    }
    default:
        return false;
    }
}

} // namespace kbdemu
