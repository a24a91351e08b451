#include "settings/LedEffectConfig.h"

using settings::AttributeUnsigned;

LedEffectConfig& LedEffectConfig::Instance()
{
    static LedEffectConfig* instance = new LedEffectConfig();
    return *instance;
}

void LedEffectConfig::ApplyDefaults()
{
    for (LedEffectEntry& e : entries_)
        e = LedEffectEntry{13, 0, 0, 0};
    current = kNoCurrent;
}

void LedEffectConfig::ReadEntry(const pugi::xml_node& item, LedEffectEntry& e)
{
    // Each value is cut to its byte before the clamps, as the file was always read.
    e.speed = static_cast<std::uint8_t>(AttributeUnsigned(item, "speed", 10));
    e.brightness = static_cast<std::uint8_t>(AttributeUnsigned(item, "brightness", 10));
    e.direction = static_cast<std::uint8_t>(AttributeUnsigned(item, "deriction", 10));
    e.selection = static_cast<std::uint8_t>(AttributeUnsigned(item, "selection", 10, 1));
    if (e.speed > 2)
        e.speed = 2;
    if (e.brightness > 13)
        e.brightness = 13;
    if (e.direction > 1)
        e.direction = 0;
}

void LedEffectConfig::WriteEntry(pugi::xml_node& item, const LedEffectEntry& e) const
{
    settings::AppendUnsigned(item, "speed", e.speed);
    settings::AppendUnsigned(item, "brightness", e.brightness);
    settings::AppendUnsigned(item, "deriction", e.direction);
    settings::AppendUnsigned(item, "selection", e.selection);
}
