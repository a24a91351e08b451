#include "shared/EmulatedKeyboard.h"

#include <algorithm>

namespace emu {

namespace {

constexpr uint8_t kLightingCommand = 0xFF;
constexpr uint8_t kVersionCommand = 0xF1;
constexpr uint8_t kResetCommand = 0xF0;
constexpr uint8_t kResetKey = 0xAA;
constexpr uint8_t kSideLightTarget = 0x20;

} // namespace

const std::vector<uint8_t>& EmulatedKeyboard::BootInterfaceDescriptor()
{
    static const std::vector<uint8_t> descriptor = {
        0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,             // Generic Desktop / Keyboard, Application
        0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,             //   modifiers
        0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
        0x95, 0x01, 0x75, 0x08, 0x81, 0x01,             //   reserved byte
        0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, // LEDs
        0x95, 0x01, 0x75, 0x03, 0x91, 0x01,             //   LED padding
        0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x26, 0xFF, 0x00, // six key slots
        0x05, 0x07, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00,
        0xC0,
    };
    return descriptor;
}

const std::vector<uint8_t>& EmulatedKeyboard::CommandInterfaceDescriptor()
{
    static const std::vector<uint8_t> descriptor = {
        // Keyboard, report 1: modifiers, reserved byte, six key slots.
        0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, kKeyboardReportId,
        0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,
        0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
        0x95, 0x01, 0x75, 0x08, 0x81, 0x01,
        0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x26, 0xFF, 0x00,
        0x05, 0x07, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00,
        0xC0,
        // Consumer control, report 2: one 16-bit usage.
        0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, kConsumerReportId,
        0x15, 0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A, 0xFF, 0x03,
        0x75, 0x10, 0x95, 0x01, 0x81, 0x00,
        0xC0,
        // Vendor-defined command collection, report 7: 7 data bytes as feature and output.
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, kCommandReportId,
        0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07,
        0x09, 0x01, 0xB1, 0x02,
        0x09, 0x01, 0x91, 0x02,
        0xC0,
    };
    return descriptor;
}

EmulatedKeyboard::EmulatedKeyboard() = default;

void EmulatedKeyboard::SetReportLog(ReportLog log)
{
    std::lock_guard guard(mutex_);
    log_ = std::move(log);
}

void EmulatedKeyboard::Log(const std::string& line)
{
    ReportLog log;
    {
        std::lock_guard guard(mutex_);
        // A long-running emulator keeps only the recent past.
        if (history_.size() >= kHistoryLimit)
            history_.erase(history_.begin(), history_.begin() + kHistoryLimit / 2);
        history_.push_back(line);
        log = log_;
    }
    if (log)
        log(line);
}

bool EmulatedKeyboard::SetFeature(const uint8_t* data, size_t length)
{
    if (!data)
        return false;
    Log(FormatReport("set-feature", data, length));
    if (length != kReportLength || data[0] != kCommandReportId)
        return false;

    std::lock_guard guard(mutex_);
    const std::vector<uint8_t> report(data, data + length);
    reply_.clear(); // a get answers the last command only
    if (data[1] == kLightingCommand && data[2] == 0xFF) {
        if (data[3] == kSideLightTarget)
            lastSideLight_ = report;
        else
            lastEffect_ = report;
    } else if (data[1] == kVersionCommand) {
        reply_.assign(kReportLength, 0);
        reply_[0] = kCommandReportId;
        reply_[1] = static_cast<uint8_t>(firmwareVersion_ >> 8);
        reply_[2] = static_cast<uint8_t>(firmwareVersion_ & 0xFF);
    }
    return true;
}

size_t EmulatedKeyboard::GetFeature(uint8_t reportId, uint8_t* out, size_t capacity)
{
    if (!out || capacity < kReportLength || reportId != kCommandReportId)
        return 0;
    uint8_t reply[kReportLength] = {kCommandReportId};
    {
        std::lock_guard guard(mutex_);
        if (reply_.size() == kReportLength)
            std::copy(reply_.begin(), reply_.end(), reply);
    }
    std::copy(reply, reply + kReportLength, out);
    Log(FormatReport("get-feature", reply, kReportLength));
    return kReportLength;
}

EmulatedKeyboard::Reaction EmulatedKeyboard::Output(const uint8_t* data, size_t length)
{
    if (!data)
        return Reaction::None;
    Log(FormatReport("output", data, length));
    if (length < 3 || data[0] != kCommandReportId || data[1] != kResetCommand || data[2] != kResetKey)
        return Reaction::None;

    std::lock_guard guard(mutex_);
    ++factoryResets_;
    lastEffect_.clear();
    lastSideLight_.clear();
    reply_.clear();
    return Reaction::FactoryReset;
}

uint16_t EmulatedKeyboard::FirmwareVersion() const
{
    std::lock_guard guard(mutex_);
    return firmwareVersion_;
}

void EmulatedKeyboard::SetFirmwareVersion(uint16_t version)
{
    std::lock_guard guard(mutex_);
    firmwareVersion_ = version;
}

std::vector<uint8_t> EmulatedKeyboard::LastEffectCommand() const
{
    std::lock_guard guard(mutex_);
    return lastEffect_;
}

std::vector<uint8_t> EmulatedKeyboard::LastSideLightCommand() const
{
    std::lock_guard guard(mutex_);
    return lastSideLight_;
}

std::vector<std::string> EmulatedKeyboard::History() const
{
    std::lock_guard guard(mutex_);
    return history_;
}

int EmulatedKeyboard::FactoryResetCount() const
{
    std::lock_guard guard(mutex_);
    return factoryResets_;
}

std::string EmulatedKeyboard::FormatReport(const std::string& kind, const uint8_t* data, size_t length)
{
    static const char hex[] = "0123456789abcdef";
    std::string line = kind;
    for (size_t i = 0; i < length; ++i) {
        line += ' ';
        line += hex[data[i] >> 4];
        line += hex[data[i] & 15];
    }
    return line;
}

} // namespace emu
