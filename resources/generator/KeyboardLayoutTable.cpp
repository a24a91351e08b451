#include "KeyboardLayoutTable.h"

#include <array>

namespace {

// Row tops in quarter pitches: the function row is set apart by half a pitch.
constexpr int F = 0;
constexpr int R1 = 6;
constexpr int R2 = 10;
constexpr int R3 = 14;
constexpr int R4 = 18;
constexpr int R5 = 22;

// Left edges of the navigation block, arrows and numeric keypad.
constexpr int N = 61;
constexpr int P = 74;

constexpr std::array<KeyboardLayoutKey, 104> kKeys = {{
    // Function row
    {0x29, "Esc", 0, F},
    {0x3A, "F1", 8, F}, {0x3B, "F2", 12, F}, {0x3C, "F3", 16, F}, {0x3D, "F4", 20, F},
    {0x3E, "F5", 26, F}, {0x3F, "F6", 30, F}, {0x40, "F7", 34, F}, {0x41, "F8", 38, F},
    {0x42, "F9", 44, F}, {0x43, "F10", 48, F}, {0x44, "F11", 52, F}, {0x45, "F12", 56, F},
    {0x46, "PrtSc", N, F}, {0x47, "ScrLk", N + 4, F}, {0x48, "Pause", N + 8, F},

    // Number row
    {0x35, "~\n`", 0, R1},
    {0x1E, "!\n1", 4, R1}, {0x1F, "@\n2", 8, R1}, {0x20, "#\n3", 12, R1}, {0x21, "$\n4", 16, R1},
    {0x22, "%\n5", 20, R1}, {0x23, "^\n6", 24, R1}, {0x24, "&\n7", 28, R1}, {0x25, "*\n8", 32, R1},
    {0x26, "(\n9", 36, R1}, {0x27, ")\n0", 40, R1}, {0x2D, "_\n-", 44, R1}, {0x2E, "+\n=", 48, R1},
    {0x2A, "Backspace", 52, R1, 8},
    {0x49, "Ins", N, R1}, {0x4A, "Home", N + 4, R1}, {0x4B, "PgUp", N + 8, R1},
    {0x53, "Num", P, R1}, {0x54, "/", P + 4, R1}, {0x55, "*", P + 8, R1}, {0x56, "-", P + 12, R1},

    // Top letter row
    {0x2B, "Tab", 0, R2, 6},
    {0x14, "Q", 6, R2}, {0x1A, "W", 10, R2}, {0x08, "E", 14, R2}, {0x15, "R", 18, R2},
    {0x17, "T", 22, R2}, {0x1C, "Y", 26, R2}, {0x18, "U", 30, R2}, {0x0C, "I", 34, R2},
    {0x12, "O", 38, R2}, {0x13, "P", 42, R2}, {0x2F, "{\n[", 46, R2}, {0x30, "}\n]", 50, R2},
    {0x31, "|\n\\", 54, R2, 6},
    {0x4C, "Del", N, R2}, {0x4D, "End", N + 4, R2}, {0x4E, "PgDn", N + 8, R2},
    {0x5F, "7", P, R2}, {0x60, "8", P + 4, R2}, {0x61, "9", P + 8, R2}, {0x57, "+", P + 12, R2, 4, 8},

    // Home row
    {0x39, "Caps", 0, R3, 7},
    {0x04, "A", 7, R3}, {0x16, "S", 11, R3}, {0x07, "D", 15, R3}, {0x09, "F", 19, R3},
    {0x0A, "G", 23, R3}, {0x0B, "H", 27, R3}, {0x0D, "J", 31, R3}, {0x0E, "K", 35, R3},
    {0x0F, "L", 39, R3}, {0x33, ":\n;", 43, R3}, {0x34, "\"\n'", 47, R3},
    {0x28, "Enter", 51, R3, 9},
    {0x5C, "4", P, R3}, {0x5D, "5", P + 4, R3}, {0x5E, "6", P + 8, R3},

    // Bottom letter row
    {0xE1, "Shift", 0, R4, 9},
    {0x1D, "Z", 9, R4}, {0x1B, "X", 13, R4}, {0x06, "C", 17, R4}, {0x19, "V", 21, R4},
    {0x05, "B", 25, R4}, {0x11, "N", 29, R4}, {0x10, "M", 33, R4}, {0x36, "<\n,", 37, R4},
    {0x37, ">\n.", 41, R4}, {0x38, "?\n/", 45, R4},
    {0xE5, "Shift", 49, R4, 11},
    {0x52, "", N + 4, R4, 4, 4, KeyGlyph::ArrowUp},
    {0x59, "1", P, R4}, {0x5A, "2", P + 4, R4}, {0x5B, "3", P + 8, R4}, {0x58, "Enter", P + 12, R4, 4, 8},

    // Space row
    {0xE0, "Ctrl", 0, R5, 5}, {0xE3, "Win", 5, R5, 5}, {0xE2, "Alt", 10, R5, 5},
    {0x2C, "", 15, R5, 25},
    {0xE6, "Alt", 40, R5, 5}, {0xE7, "Win", 45, R5, 5}, {0x65, "Menu", 50, R5, 5}, {0xE4, "Ctrl", 55, R5, 5},
    {0x50, "", N, R5, 4, 4, KeyGlyph::ArrowLeft},
    {0x51, "", N + 4, R5, 4, 4, KeyGlyph::ArrowDown},
    {0x4F, "", N + 8, R5, 4, 4, KeyGlyph::ArrowRight},
    {0x62, "0", P, R5, 8}, {0x63, ".", P + 8, R5},
}};

} // namespace

std::span<const KeyboardLayoutKey> KeyboardLayoutTable::Keys()
{
    return kKeys;
}
