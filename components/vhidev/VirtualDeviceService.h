#pragma once

#include "UhidPort.h"

#include <cstdint>

namespace vhidev {

// The virtual device's side of the uhid conversation, without the file: creates the device,
// turns packets into input reports, answers report requests, and releases everything
// before the device goes away.
class VirtualDeviceService {
public:
    explicit VirtualDeviceService(components::IUhidPort& port);

    bool Create(const char* name);
    // One event read from uhid. Returns false when the kernel stopped the device.
    bool HandleEvent(const uhid_event& event);
    // One packet of the writer lease's holder: injected when valid, counted as dropped otherwise.
    void InjectPacket(const std::uint8_t* data, std::size_t size);
    // Sends the released state of every report (its writer is gone); the device stays.
    void ReleaseAll();
    // Sends the released state of every report, then destroys the device. Safe to repeat.
    void ReleaseAndDestroy();

    bool Created() const { return created_; }
    bool Started() const { return started_; }
    std::uint64_t Injected() const { return injected_; }
    std::uint64_t Dropped() const { return dropped_; }

private:
    bool SendInput(const std::uint8_t* data, std::size_t size);

    components::IUhidPort& port_;
    bool created_ = false;
    bool started_ = false;
    std::uint64_t injected_ = 0;
    std::uint64_t dropped_ = 0;
};

} // namespace vhidev
