#pragma once

#include "protocol/KeyboardReports.h"

#include <cstdint>

namespace hid {
class HidDevice;
}
class LedEffectConfig;
class SideModelConfig;

namespace protocol {

// The keyboard's commands over the main window's HidDevice: lighting (paced to one report
// per 100 ms), the firmware version, the factory reset and the delayed start-up re-send of
// the effect. The main window owns one and delegates to it; the lighting entries come from
// the settings objects given here.
class KeyboardProtocol {
public:
    static constexpr std::uint64_t kPacingMs = 100;

    KeyboardProtocol(hid::HidDevice& device, LedEffectConfig& effects, SideModelConfig& sideModes);

    // Effect 0 to 19, or -1 for the stored current one. Outside that range (current 20
    // after a factory reset) nothing is sent. Otherwise waits, on the calling thread, until
    // 100 ms have passed since the previous lighting command, sends, and records the time.
    // True when the keyboard took the report; callers are free to ignore it.
    bool SendEffectCommand(int effect);

    // Side mode 0 to 11, or -1 for the stored current one; as SendEffectCommand otherwise.
    bool SendSideLightCommand(int mode);

    // The start-up re-send, run once on a worker thread 2000 ms after initialisation: the
    // stored entry's four bytes unchanged, unpaced, without touching lastCommandTime. It
    // re-sends the effect CURRENT (the stored current index when the task was posted), so
    // that the keyboard shows what the user chose, not effect 0; the task's first argument
    // is not used. Returns 0.
    int ResendEffect(int effect, int current, int, int);

    // Only with the device open: the version query, then the reply read into the same
    // buffer; firmwareVersion changes only when both succeed.
    void QueryFirmwareVersion();

    // The reset as an output report (the write waits at most 3000 ms). True when written.
    bool SendFactoryReset();

    // Sets lastCommandTime to now (window initialisation, keyboard arrival).
    void MarkCommandTime();

    // Milliseconds on a monotonic clock, so that setting the system clock back can never
    // stretch a pacing wait; when the previous lighting command finished.
    std::uint64_t lastCommandTime = 0;
    // -1: no keyboard or the version was not read; otherwise H * 256 + L.
    std::int32_t firmwareVersion = -1;

private:
    void Pace();
    bool Send(const Report& report);

    hid::HidDevice& device_;
    LedEffectConfig& effects_;
    SideModelConfig& sideModes_;
};

} // namespace protocol
