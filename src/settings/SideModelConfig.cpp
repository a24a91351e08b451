#include "settings/SideModelConfig.h"

SideModelConfig& SideModelConfig::Instance()
{
    static SideModelConfig* instance = new SideModelConfig();
    return *instance;
}

void SideModelConfig::ApplyDefaults()
{
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i] = SideModelEntry{static_cast<std::uint8_t>((i < 3 ? 4 : 7) << 4), 0};
    current = 0;
}

void SideModelConfig::ReadEntry(const pugi::xml_node& item, SideModelEntry& e)
{
    e.SetBrightness(static_cast<int>(settings::AttributeUnsigned(item, "brightness", 10)));
    if (e.Brightness() > 7)
        e.SetBrightness(0);
}

void SideModelConfig::WriteEntry(pugi::xml_node& item, const SideModelEntry& e) const
{
    settings::AppendUnsigned(item, "brightness", static_cast<std::uint32_t>(e.Brightness()));
}
