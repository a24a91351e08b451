#pragma once

// The keyboard model behind both stand-ins for a real keyboard: the in-process simulated HID
// backend of the program and the uhid emulator kbdemu. It knows the keyboard's HID layout and
// its command reports (all 8 bytes, report id 7) and answers them as the firmware does:
//
//   set-feature 07 ff ff n b s m 00   lighting effect n (0-19), remembered
//   set-feature 07 ff ff 20 00 00 x 00  side light, remembered
//   set-feature 07 f1 00 ...          version query; the next get-feature 07 returns 07 H L 00 ...
//   output      07 f0 aa ...          factory reset: the front end disconnects the keyboard and
//                                     connects it again about kResetReconnectMs later
//
// No transport, no threads of its own, no Qt: a front end feeds it the reports it receives and
// carries out the reaction it returns. Every operation is safe to call from several threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

class EmulatedKeyboard {
public:
    // USB identity: the pid.codes test ids reserved for private use, as in the default config.xml.
    static constexpr uint16_t kVendorId = 0x1209;
    static constexpr uint16_t kProductId = 0x0001;
    static constexpr uint16_t kRelease = 0x0100;
    static constexpr const char* kName = "kbcompanion emulated keyboard";

    // The keyboard is a composite device: interface 0 is a boot keyboard, interface 1 carries
    // three top-level collections (keyboard, consumer control, and the vendor-defined command
    // collection, the third one).
    static constexpr int kBootInterface = 0;
    static constexpr int kCommandInterface = 1;
    static constexpr int kCommandCollection = 3;
    static constexpr uint16_t kCommandUsagePage = 0xFF00;
    static constexpr uint16_t kCommandUsage = 0x01;

    static constexpr uint8_t kCommandReportId = 7;
    static constexpr size_t kReportLength = 8; // report id included
    static constexpr uint8_t kKeyboardReportId = 1;  // on the command interface
    static constexpr uint8_t kConsumerReportId = 2;  // on the command interface
    static constexpr int kResetReconnectMs = 1000;
    static constexpr uint16_t kDefaultFirmwareVersion = 0x0102; // shown as v1.2
    static constexpr size_t kHistoryLimit = 4096;

    // Report descriptor of interface 0 (boot keyboard, no report ids).
    static const std::vector<uint8_t>& BootInterfaceDescriptor();
    // Report descriptor of interface 1 (keyboard report 1, consumer report 2, vendor
    // collection with feature and output report 7 of 8 bytes).
    static const std::vector<uint8_t>& CommandInterfaceDescriptor();

    enum class Reaction {
        None,
        FactoryReset, // disconnect now, connect again after kResetReconnectMs
    };

    // One line per report received, as printed by the front ends:
    // "set-feature 07 ff ff 05 0d 02 00 00", "get-feature ...", "output ...".
    using ReportLog = std::function<void(const std::string& line)>;

    EmulatedKeyboard();

    // Called for every report received, under no lock of the model's. Empty: nothing logged.
    void SetReportLog(ReportLog log);

    // A SET_REPORT of a feature report (data[0] is the report id). False when the keyboard
    // refuses it (unknown report id or a length other than kReportLength).
    bool SetFeature(const uint8_t* data, size_t length);

    // A GET_REPORT of feature report REPORTID into OUT (capacity bytes). Returns the length
    // of the reply (kReportLength), or 0 when the keyboard refuses (unknown id, short buffer).
    // The reply to report 7 is the answer to the last command: 07 H L 00 00 00 00 00 after a
    // version query, all zeros after the report id otherwise.
    size_t GetFeature(uint8_t reportId, uint8_t* out, size_t capacity);

    // An output report. Reports that are not a known command are logged and ignored.
    Reaction Output(const uint8_t* data, size_t length);

    uint16_t FirmwareVersion() const;
    void SetFirmwareVersion(uint16_t version);

    // The last lighting commands received (empty before the first one and after a reset).
    std::vector<uint8_t> LastEffectCommand() const;
    std::vector<uint8_t> LastSideLightCommand() const;
    // The reports received so far (the most recent ones, at most kHistoryLimit), as logged lines.
    std::vector<std::string> History() const;
    int FactoryResetCount() const;

    // "KIND b0 b1 ..." with two-digit lower-case hex bytes separated by spaces.
    static std::string FormatReport(const std::string& kind, const uint8_t* data, size_t length);

private:
    void Log(const std::string& line);

    mutable std::mutex mutex_;
    ReportLog log_;
    uint16_t firmwareVersion_ = kDefaultFirmwareVersion;
    std::vector<uint8_t> reply_;
    std::vector<uint8_t> lastEffect_;
    std::vector<uint8_t> lastSideLight_;
    std::vector<std::string> history_;
    int factoryResets_ = 0;
};

} // namespace emu
