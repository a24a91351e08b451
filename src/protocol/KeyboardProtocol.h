#pragma once

#include "protocol/KeyboardReports.h"

#include <cstdint>

namespace hid {
class HidDevice;
}

namespace protocol {

// The keyboard's commands over the main window's HidDevice: lighting (paced to one report
// per 100 ms), the firmware version, the factory reset and the delayed start-up re-send of
// the effect. The main window owns one and delegates to it. The lighting commands take the
// values they encode: the caller looks up the stored entry (null when there is none).
class KeyboardProtocol {
public:
    static constexpr std::uint64_t kPacingMs = 100;

    explicit KeyboardProtocol(hid::HidDevice& device);

    // Effect 0 to 19, or -1 (sent as FF: the keyboard's current one), with ENTRY's brightness,
    // speed and option. Without an entry or outside that range (current 20 after a factory
    // reset) nothing is sent. Otherwise waits, on the calling thread, until 100 ms have passed
    // since the previous lighting command, sends, and records the time. True when the keyboard
    // took the report; callers are free to ignore it.
    bool SendEffectCommand(int effect, const LedEffectEntry* entry);

    // Side mode 0 to 11, or -1, with ENTRY's brightness; as SendEffectCommand otherwise.
    bool SendSideLightCommand(int mode, const SideModelEntry* entry);

    // The start-up re-send, run once on a worker thread 2000 ms after initialisation: ENTRY's
    // four bytes unchanged for effect CURRENT (the stored current index when the task was
    // posted, so that the keyboard shows what the user chose, not effect 0), unpaced, without
    // touching lastCommandTime. Nothing without an entry. Returns 0.
    int ResendEffect(int current, const LedEffectEntry* entry);

    // Only with the device open: the version query, then the reply read into the same
    // buffer; firmwareVersion changes only when both succeed.
    void QueryFirmwareVersion();

    // The reset as an output report (the write waits at most 3000 ms). True when written.
    bool SendFactoryReset();

    // Sets lastCommandTime to now (window initialisation, keyboard arrival), or to AT.
    void MarkCommandTime();
    void MarkCommandTime(std::uint64_t at) { lastCommandTime = at; }
    std::uint64_t LastCommandTime() const { return lastCommandTime; }
    // Milliseconds the next lighting command would wait now to keep commands apart (0: none).
    std::uint64_t PacingWait() const;

    // -1: no keyboard or the version was not read; otherwise H * 256 + L.
    std::int32_t FirmwareVersion() const { return firmwareVersion; }
    // The keyboard is gone or did not open: its version is no longer known.
    void ForgetFirmwareVersion() { firmwareVersion = -1; }

private:
    void Pace();
    bool Send(const Report& report);

    hid::HidDevice& device_;
    // Milliseconds on a monotonic clock, so that setting the system clock back can never
    // stretch a pacing wait; when the previous lighting command finished.
    std::uint64_t lastCommandTime = 0;
    std::int32_t firmwareVersion = -1;
};

} // namespace protocol
