#pragma once

#include "settings/LedEffectConfig.h"
#include "settings/SideModelConfig.h"

#include <array>
#include <cstdint>
#include <string>

namespace protocol {

// Every report the keyboard understands is 8 bytes; byte 0 is the report id 7, byte 1 the
// command (FF lighting, F1 firmware version, F0 reset).
using Report = std::array<std::uint8_t, 8>;

inline constexpr std::uint8_t kReportId = 0x07;
inline constexpr int kEffectCount = 20;
inline constexpr int kSideModeCount = 12;

// 07 FF FF n b s m 00: effect NUMBER (FF for -1, the stored current one) with the entry's
// brightness, speed and option; the option goes out as stored 1, 2, 3 -> 0, 1, 2, any other
// value unchanged.
Report BuildEffectCommand(int number, const LedEffectEntry& entry);

// 07 FF FF n b s d c: the start-up re-send, the entry's four bytes as stored.
Report BuildEffectResend(int number, const LedEffectEntry& entry);

// 07 FF FF 20 00 00 x 00: x = the side mode's brightness nibble (high) and the low four
// bits of NUMBER (low; F for -1).
Report BuildSideLightCommand(int number, const SideModelEntry& entry);

// 07 F1 00 00 00 00 00 00.
Report BuildVersionQuery();

// 07 F0 AA 00 00 00 00 00, sent as an output report.
Report BuildFactoryReset();

// The version in a reply 07 H L ...: H * 256 + L, both unsigned.
std::int32_t DecodeFirmwareVersion(const Report& reply);

// The version text: FIRMWARE, then ": v" major "." minor, or for version 0 COLON and EARLY.
// The three words are passed in so that the window can translate them; the defaults are the
// untranslated texts ("Firmware: v1.2", "Firmware: Early version"). Empty for -1 (no version).
std::string FirmwareVersionText(std::int32_t version, const std::string& firmware = "Firmware",
                                const std::string& colon = ": ", const std::string& early = "Early version");

} // namespace protocol
