#pragma once

#include "settings/LightingConfigBase.h"

#include <cstdint>

// One side-light mode. The brightness (0 to 7) sits in the high nibble of the first byte,
// the form the side-light command takes; the low nibble and the second byte are unused.
struct SideModelEntry {
    std::uint8_t level = 0;
    std::uint8_t unused = 0;

    int Brightness() const { return level >> 4; }
    // Stores the low four bits of VALUE in the high nibble, leaving the low nibble alone.
    void SetBrightness(int value) { level = static_cast<std::uint8_t>(((value & 0x0F) << 4) | (level & 0x0F)); }
};

// The 12 side-light modes and the current one (12: none), backed by sidemodel.xml. The
// object is the master copy: every change rewrites the whole file, which is never re-read.
// Load, Save, Entry, SetCurrent, Current and Reset come from the base.
class SideModelConfig : public LightingConfigBase<SideModelEntry, 12, SideModelConfig> {
public:
    // The process-wide object, created fresh on first use and never destroyed.
    static SideModelConfig& Instance();

    // A fresh object: empty path, every byte and current zero. For tools and tests.
    SideModelConfig() = default;

private:
    friend class LightingConfigBase<SideModelEntry, 12, SideModelConfig>;
    // Reset: brightness 4 for modes 0 to 2, 7 for the rest, mode 0 current.
    void ApplyDefaults();
    void ReadEntry(const pugi::xml_node& item, SideModelEntry& entry);
    void WriteEntry(pugi::xml_node& item, const SideModelEntry& entry) const;
};
