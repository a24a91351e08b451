#pragma once

#include <cstdint>
#include <span>

// Drawn instead of text, so the arrows look the same with any font.
enum class KeyGlyph { Text, ArrowUp, ArrowDown, ArrowLeft, ArrowRight };

// One key of the full-size keyboard picture. Position and size are in quarters of a key pitch;
// the legend's two lines are separated by '\n' (shifted symbol above, plain symbol below).
struct KeyboardLayoutKey {
    std::uint16_t usage; // HID usage on the keyboard page
    const char* legend;
    int x;
    int y;
    int w = 4;
    int h = 4;
    KeyGlyph glyph = KeyGlyph::Text;
};

// The one table from which the keyboard picture and its coordinate file are both made, so that
// the key areas of the file always match the drawn keys.
class KeyboardLayoutTable {
public:
    static constexpr int kQuartersWide = 90; // 22.5 key pitches
    static constexpr int kQuartersHigh = 26; // function row, half-pitch gap, five rows

    static std::span<const KeyboardLayoutKey> Keys();
};
