#include "TypingState.h"

#include "shared/EmulatedKeyboard.h"
#include "shared/UsagePages.h"

#include <algorithm>

namespace kbdemu {

TypingState::Report TypingState::Press(std::uint16_t page, std::uint16_t usage)
{
    if (page == usagepage::kKeyboard) {
        if (usage >= 0xE0 && usage <= 0xE7) {
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (usage - 0xE0));
            if (modifiers_ & bit)
                return Report::None;
            modifiers_ |= bit;
            return Report::Keyboard;
        }
        if (usage == 0 || usage > 0xFF)
            return Report::None;
        const auto key = static_cast<std::uint8_t>(usage);
        if (std::find(slots_.begin(), slots_.end(), key) != slots_.end())
            return Report::None;
        auto free = std::find(slots_.begin(), slots_.end(), 0);
        if (free == slots_.end())
            return Report::None; // a seventh key is not reported, as on a 6-key keyboard
        *free = key;
        return Report::Keyboard;
    }
    if (page == usagepage::kConsumer) {
        if (usage == 0 || usage > 0x3FF || consumer_ == usage)
            return Report::None;
        consumer_ = usage;
        return Report::Consumer;
    }
    return Report::None;
}

TypingState::Report TypingState::Release(std::uint16_t page, std::uint16_t usage)
{
    if (page == usagepage::kKeyboard) {
        if (usage >= 0xE0 && usage <= 0xE7) {
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (usage - 0xE0));
            if (!(modifiers_ & bit))
                return Report::None;
            modifiers_ &= static_cast<std::uint8_t>(~bit);
            return Report::Keyboard;
        }
        auto held = std::find(slots_.begin(), slots_.end(), static_cast<std::uint8_t>(usage));
        if (usage == 0 || usage > 0xFF || held == slots_.end())
            return Report::None;
        // Keep the remaining keys in press order, free slots last.
        for (auto next = held + 1; next != slots_.end(); ++held, ++next)
            *held = *next;
        slots_.back() = 0;
        return Report::Keyboard;
    }
    if (page == usagepage::kConsumer) {
        if (consumer_ == 0 || consumer_ != usage)
            return Report::None;
        consumer_ = 0;
        return Report::Consumer;
    }
    return Report::None;
}

void TypingState::Clear()
{
    modifiers_ = 0;
    slots_.fill(0);
    consumer_ = 0;
}

std::vector<std::uint8_t> TypingState::KeyboardReport() const
{
    std::vector<std::uint8_t> report(2 + slots_.size(), 0);
    report[0] = modifiers_;
    std::copy(slots_.begin(), slots_.end(), report.begin() + 2);
    return report;
}

std::vector<std::uint8_t> TypingState::ConsumerReport() const
{
    return {emu::EmulatedKeyboard::kConsumerReportId, static_cast<std::uint8_t>(consumer_ & 0xFF),
            static_cast<std::uint8_t>(consumer_ >> 8)};
}

} // namespace kbdemu
