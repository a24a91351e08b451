#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// One named key: HID usage page in the high 16 bits of the code, usage id in the low 16 bits.
struct KeyNameEntry {
    std::uint16_t page;
    std::uint16_t usage;
    std::string_view name; // UTF-8 (all ASCII), shown as it stands: never translated

    std::uint32_t Code() const { return (std::uint32_t(page) << 16) | usage; }
};

// The constant table that names recorded key steps, single-key assignments and the keys of the
// keyboard picture. Lookups never fail: an unknown code gives the default entry (code 0, empty name).
class KeyNameTable {
public:
    // All entries in table order (system/mouse, keyboard, consumer).
    static std::span<const KeyNameEntry> Entries();

    // The first entry whose page and usage equal the code's high and low halves; else Default().
    static const KeyNameEntry& Find(std::uint32_t code);
    static const KeyNameEntry& Find(std::uint16_t page, std::uint16_t usage);

    static const KeyNameEntry& Default();
};
