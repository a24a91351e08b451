#pragma once

#include "settings/LightingConfigBase.h"

#include <cstdint>

// Parameters of one main lighting effect, in the byte order the keyboard commands use.
struct LedEffectEntry {
    std::uint8_t brightness = 0; // byte 0: 0 to 13
    std::uint8_t speed = 0;      // byte 1: 0 to 2
    std::uint8_t direction = 0;  // byte 2: 0 or 1
    std::uint8_t selection = 0;  // byte 3: the panel's option, 1 to 3 (0 after a reset)
};

// The 20 main lighting effects and the current one (20: none), backed by ledeffect.xml.
// The object is the master copy: every change rewrites the whole file, which is never
// re-read. Load, Save, Entry, SetCurrent, Current and Reset come from the base.
class LedEffectConfig : public LightingConfigBase<LedEffectEntry, 20, LedEffectConfig> {
public:
    static constexpr int kNoCurrent = 20; // current after a reset: no effect chosen

    // The process-wide object, created fresh on first use and never destroyed.
    static LedEffectConfig& Instance();

    // A fresh object: empty path, every byte and current zero. For tools and tests.
    LedEffectConfig() = default;

private:
    friend class LightingConfigBase<LedEffectEntry, 20, LedEffectConfig>;
    // Reset: every brightness 13, everything else 0, no current effect.
    void ApplyDefaults();
    void ReadEntry(const pugi::xml_node& item, LedEffectEntry& entry);
    void WriteEntry(pugi::xml_node& item, const LedEffectEntry& entry) const;
};
