#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kbdemu {

// The keys held on the emulated keyboard and the input reports that describe them: the boot
// keyboard report of interface 0 (modifiers, reserved byte, six key slots) and the consumer
// report of interface 1 (report id 2, one 16-bit usage).
class TypingState {
public:
    enum class Report { None, Keyboard, Consumer };

    // Changes the state; returns the report that changed (None when nothing did, or the page
    // is not one the keyboard has).
    Report Press(std::uint16_t page, std::uint16_t usage);
    Report Release(std::uint16_t page, std::uint16_t usage);
    void Clear();

    std::vector<std::uint8_t> KeyboardReport() const;
    std::vector<std::uint8_t> ConsumerReport() const;

private:
    std::uint8_t modifiers_ = 0;
    std::array<std::uint8_t, 6> slots_{};
    std::uint16_t consumer_ = 0;
};

} // namespace kbdemu
