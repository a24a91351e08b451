#include "protocol/KeyboardReports.h"

namespace protocol {

namespace {

constexpr std::uint8_t kLighting = 0xFF;
constexpr std::uint8_t kSideLightTarget = 0x20;

std::uint8_t WireOption(std::uint8_t stored)
{
    return stored >= 1 && stored <= 3 ? static_cast<std::uint8_t>(stored - 1) : stored;
}

} // namespace

Report BuildEffectCommand(int number, const LedEffectEntry& entry)
{
    return {kReportId, kLighting, 0xFF, static_cast<std::uint8_t>(number), entry.brightness, entry.speed,
            WireOption(entry.selection), 0x00};
}

Report BuildEffectResend(int number, const LedEffectEntry& entry)
{
    return {kReportId, kLighting, 0xFF, static_cast<std::uint8_t>(number), entry.brightness, entry.speed,
            entry.direction, entry.selection};
}

Report BuildSideLightCommand(int number, const SideModelEntry& entry)
{
    const std::uint8_t x = static_cast<std::uint8_t>((entry.level & 0xF0) | (number & 0x0F));
    return {kReportId, kLighting, 0xFF, kSideLightTarget, 0x00, 0x00, x, 0x00};
}

Report BuildVersionQuery()
{
    return {kReportId, 0xF1, 0, 0, 0, 0, 0, 0};
}

Report BuildFactoryReset()
{
    return {kReportId, 0xF0, 0xAA, 0, 0, 0, 0, 0};
}

std::int32_t DecodeFirmwareVersion(const Report& reply)
{
    return std::int32_t(reply[1]) * 256 + std::int32_t(reply[2]);
}

std::string FirmwareVersionText(std::int32_t version, const std::string& firmware, const std::string& colon,
                                const std::string& early)
{
    if (version == -1)
        return {};
    if (version == 0)
        return firmware + colon + early;
    return firmware + ": v" + std::to_string(version / 256) + "." + std::to_string(version % 256);
}

} // namespace protocol
