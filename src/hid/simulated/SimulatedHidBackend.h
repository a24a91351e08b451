#pragma once

#include "hid/HidBackend.h"

#include "shared/EmulatedKeyboard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hid {

// HID collections without hardware: the emulated keyboard as a composite device (a boot
// keyboard on interface 0, keyboard, consumer and command collections on interface 1), and
// optionally the driver bridge's virtual device. Feature and output reports on interface 1
// reach the keyboard model; a factory reset removes the keyboard and brings it back about
// a second later, with removal and arrival changes as a real one would cause.
class SimulatedHidBackend : public HidBackend {
public:
    struct Options {
        bool virtualDevice = false; // also present the virtual device (0xDEED/0xFEED)
        int reconnectDelayMs = emu::EmulatedKeyboard::kResetReconnectMs;
    };

    SimulatedHidBackend();
    explicit SimulatedHidBackend(Options options);
    ~SimulatedHidBackend() override;

    SimulatedHidBackend(const SimulatedHidBackend&) = delete;
    SimulatedHidBackend& operator=(const SimulatedHidBackend&) = delete;

    bool Enumerate(std::vector<HidCollectionRecord>& records) override;
    std::shared_ptr<HidConnection> Open(const std::string& path, uint32_t access) override;
    std::unique_ptr<DeviceChangeSource> WatchDeviceChanges() override;

    emu::EmulatedKeyboard& Keyboard();

    // Pulling the keyboard out and plugging it in again.
    bool IsKeyboardPresent() const;
    void Unplug();
    void Plug();
    // Blocks until the keyboard's presence is PRESENT or TIMEOUTMS passed; the presence then.
    bool WaitForKeyboard(bool present, int timeoutMs) const;

    // While stalled, output reports do not complete (a device that does not take them);
    // they complete when the stall ends.
    void SetWriteStall(bool stalled);

    // Packets written to the virtual device so far.
    std::vector<std::vector<uint8_t>> VirtualDevicePackets() const;
    // Called with each packet written to the virtual device, on the writing thread.
    void SetVirtualDeviceLog(std::function<void(const std::vector<uint8_t>&)> log);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace hid
