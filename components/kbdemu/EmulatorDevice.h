#pragma once

#include "TypingState.h"
#include "UhidPort.h"
#include "shared/EmulatedKeyboard.h"

#include <string>

namespace kbdemu {

// The emulated keyboard as the kernel sees it: two uhid devices standing for the two USB
// interfaces of one composite keyboard (the boot keyboard, and the interface with keyboard,
// consumer and command collections), with the shared model answering the command reports.
class EmulatorDevice {
public:
    enum class Interface { Boot = 0, Command = 1 };

    EmulatorDevice(emu::EmulatedKeyboard& model, components::IUhidPort& boot, components::IUhidPort& command,
                   std::string physPrefix = "kbdemu");

    bool Plug();
    // Every key released first, so nothing stays down in the system.
    void Unplug();
    bool Plugged() const { return plugged_; }

    bool Press(std::uint16_t page, std::uint16_t usage);
    bool Release(std::uint16_t page, std::uint16_t usage);

    // One event from the kernel for INTERFACE. True when it was a factory reset: the caller
    // unplugs the keyboard and plugs it in again after EmulatedKeyboard::kResetReconnectMs.
    bool HandleEvent(Interface interface, const uhid_event& event);

private:
    bool Send(TypingState::Report changed);
    bool SendKeyboard();
    bool SendConsumer();
    bool SendInput(components::IUhidPort& port, const std::vector<std::uint8_t>& report);
    void Reply(components::IUhidPort& port, const uhid_event& request, int error, const std::uint8_t* data = nullptr,
               std::size_t size = 0);

    emu::EmulatedKeyboard& model_;
    components::IUhidPort& boot_;
    components::IUhidPort& command_;
    std::string physPrefix_;
    TypingState typing_;
    bool plugged_ = false;
};

} // namespace kbdemu
