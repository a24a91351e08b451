#include "KeyUsageTable.h"

#include <linux/input-event-codes.h>

namespace vhidflt {

namespace {

struct Entry {
    std::uint16_t key;
    std::uint16_t page;
    std::uint16_t usage;
};

// Keyboard page (0x07), then consumer (0x0C) and system control (0x01) keys.
// clang-format off
constexpr Entry kTable[] = {
    {KEY_A, 7, 0x04}, {KEY_B, 7, 0x05}, {KEY_C, 7, 0x06}, {KEY_D, 7, 0x07}, {KEY_E, 7, 0x08},
    {KEY_F, 7, 0x09}, {KEY_G, 7, 0x0A}, {KEY_H, 7, 0x0B}, {KEY_I, 7, 0x0C}, {KEY_J, 7, 0x0D},
    {KEY_K, 7, 0x0E}, {KEY_L, 7, 0x0F}, {KEY_M, 7, 0x10}, {KEY_N, 7, 0x11}, {KEY_O, 7, 0x12},
    {KEY_P, 7, 0x13}, {KEY_Q, 7, 0x14}, {KEY_R, 7, 0x15}, {KEY_S, 7, 0x16}, {KEY_T, 7, 0x17},
    {KEY_U, 7, 0x18}, {KEY_V, 7, 0x19}, {KEY_W, 7, 0x1A}, {KEY_X, 7, 0x1B}, {KEY_Y, 7, 0x1C},
    {KEY_Z, 7, 0x1D},
    {KEY_1, 7, 0x1E}, {KEY_2, 7, 0x1F}, {KEY_3, 7, 0x20}, {KEY_4, 7, 0x21}, {KEY_5, 7, 0x22},
    {KEY_6, 7, 0x23}, {KEY_7, 7, 0x24}, {KEY_8, 7, 0x25}, {KEY_9, 7, 0x26}, {KEY_0, 7, 0x27},
    {KEY_ENTER, 7, 0x28}, {KEY_ESC, 7, 0x29}, {KEY_BACKSPACE, 7, 0x2A}, {KEY_TAB, 7, 0x2B},
    {KEY_SPACE, 7, 0x2C}, {KEY_MINUS, 7, 0x2D}, {KEY_EQUAL, 7, 0x2E}, {KEY_LEFTBRACE, 7, 0x2F},
    {KEY_RIGHTBRACE, 7, 0x30}, {KEY_BACKSLASH, 7, 0x31}, {KEY_SEMICOLON, 7, 0x33},
    {KEY_APOSTROPHE, 7, 0x34}, {KEY_GRAVE, 7, 0x35}, {KEY_COMMA, 7, 0x36}, {KEY_DOT, 7, 0x37},
    {KEY_SLASH, 7, 0x38}, {KEY_CAPSLOCK, 7, 0x39},
    {KEY_F1, 7, 0x3A}, {KEY_F2, 7, 0x3B}, {KEY_F3, 7, 0x3C}, {KEY_F4, 7, 0x3D}, {KEY_F5, 7, 0x3E},
    {KEY_F6, 7, 0x3F}, {KEY_F7, 7, 0x40}, {KEY_F8, 7, 0x41}, {KEY_F9, 7, 0x42}, {KEY_F10, 7, 0x43},
    {KEY_F11, 7, 0x44}, {KEY_F12, 7, 0x45},
    {KEY_SYSRQ, 7, 0x46}, {KEY_SCROLLLOCK, 7, 0x47}, {KEY_PAUSE, 7, 0x48}, {KEY_INSERT, 7, 0x49},
    {KEY_HOME, 7, 0x4A}, {KEY_PAGEUP, 7, 0x4B}, {KEY_DELETE, 7, 0x4C}, {KEY_END, 7, 0x4D},
    {KEY_PAGEDOWN, 7, 0x4E}, {KEY_RIGHT, 7, 0x4F}, {KEY_LEFT, 7, 0x50}, {KEY_DOWN, 7, 0x51},
    {KEY_UP, 7, 0x52}, {KEY_NUMLOCK, 7, 0x53}, {KEY_KPSLASH, 7, 0x54}, {KEY_KPASTERISK, 7, 0x55},
    {KEY_KPMINUS, 7, 0x56}, {KEY_KPPLUS, 7, 0x57}, {KEY_KPENTER, 7, 0x58}, {KEY_KP1, 7, 0x59},
    {KEY_KP2, 7, 0x5A}, {KEY_KP3, 7, 0x5B}, {KEY_KP4, 7, 0x5C}, {KEY_KP5, 7, 0x5D},
    {KEY_KP6, 7, 0x5E}, {KEY_KP7, 7, 0x5F}, {KEY_KP8, 7, 0x60}, {KEY_KP9, 7, 0x61},
    {KEY_KP0, 7, 0x62}, {KEY_KPDOT, 7, 0x63}, {KEY_102ND, 7, 0x64}, {KEY_COMPOSE, 7, 0x65},
    {KEY_POWER, 7, 0x66}, {KEY_KPEQUAL, 7, 0x67},
    {KEY_F13, 7, 0x68}, {KEY_F14, 7, 0x69}, {KEY_F15, 7, 0x6A}, {KEY_F16, 7, 0x6B},
    {KEY_F17, 7, 0x6C}, {KEY_F18, 7, 0x6D}, {KEY_F19, 7, 0x6E}, {KEY_F20, 7, 0x6F},
    {KEY_F21, 7, 0x70}, {KEY_F22, 7, 0x71}, {KEY_F23, 7, 0x72}, {KEY_F24, 7, 0x73},
    {KEY_OPEN, 7, 0x74}, {KEY_HELP, 7, 0x75}, {KEY_PROPS, 7, 0x76}, {KEY_FRONT, 7, 0x77},
    {KEY_STOP, 7, 0x78}, {KEY_AGAIN, 7, 0x79}, {KEY_UNDO, 7, 0x7A}, {KEY_CUT, 7, 0x7B},
    {KEY_COPY, 7, 0x7C}, {KEY_PASTE, 7, 0x7D}, {KEY_FIND, 7, 0x7E}, {KEY_MUTE, 7, 0x7F},
    {KEY_VOLUMEUP, 7, 0x80}, {KEY_VOLUMEDOWN, 7, 0x81}, {KEY_KPCOMMA, 7, 0x85},
    {KEY_RO, 7, 0x87}, {KEY_KATAKANAHIRAGANA, 7, 0x88}, {KEY_YEN, 7, 0x89}, {KEY_HENKAN, 7, 0x8A},
    {KEY_MUHENKAN, 7, 0x8B}, {KEY_KPJPCOMMA, 7, 0x8C}, {KEY_HANGEUL, 7, 0x90}, {KEY_HANJA, 7, 0x91},
    {KEY_KATAKANA, 7, 0x92}, {KEY_HIRAGANA, 7, 0x93}, {KEY_ZENKAKUHANKAKU, 7, 0x94},
    {KEY_KPLEFTPAREN, 7, 0xB6}, {KEY_KPRIGHTPAREN, 7, 0xB7},
    {KEY_LEFTCTRL, 7, 0xE0}, {KEY_LEFTSHIFT, 7, 0xE1}, {KEY_LEFTALT, 7, 0xE2}, {KEY_LEFTMETA, 7, 0xE3},
    {KEY_RIGHTCTRL, 7, 0xE4}, {KEY_RIGHTSHIFT, 7, 0xE5}, {KEY_RIGHTALT, 7, 0xE6},
    {KEY_RIGHTMETA, 7, 0xE7},

    {KEY_NEXTSONG, 0x0C, 0xB5}, {KEY_PREVIOUSSONG, 0x0C, 0xB6}, {KEY_STOPCD, 0x0C, 0xB7},
    {KEY_EJECTCD, 0x0C, 0xB8}, {KEY_PLAYPAUSE, 0x0C, 0xCD}, {KEY_BASSBOOST, 0x0C, 0xE5},
    {KEY_MEDIA, 0x0C, 0x183}, {KEY_MAIL, 0x0C, 0x18A}, {KEY_CALC, 0x0C, 0x192},
    {KEY_COMPUTER, 0x0C, 0x194}, {KEY_SEARCH, 0x0C, 0x221}, {KEY_HOMEPAGE, 0x0C, 0x223},
    {KEY_BACK, 0x0C, 0x224}, {KEY_FORWARD, 0x0C, 0x225}, {KEY_REFRESH, 0x0C, 0x227},
    {KEY_BOOKMARKS, 0x0C, 0x22A},

    {KEY_SLEEP, 0x01, 0x82}, {KEY_WAKEUP, 0x01, 0x83},
};
// clang-format on

} // namespace

bool UsageForKeyCode(std::uint16_t keyCode, HidUsage& usage)
{
    // The keyboard page's mute and volume keys come first: a consumer keyboard sends them
    // with MSC_SCAN, so the table only serves devices that do not.
    for (const auto& e : kTable) {
        if (e.key == keyCode) {
            usage.page = e.page;
            usage.usage = e.usage;
            return true;
        }
    }
    return false;
}

} // namespace vhidflt
