#include "settings/NumberText.h"

#include <cstdio>
#include <limits>

namespace settings {

namespace {

struct Magnitude {
    bool negative = false;
    bool overflow = false;       // beyond what 32 unsigned bits hold
    std::uint64_t value = 0;     // meaningful when !overflow
};

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

Magnitude Scan(std::string_view text, int base)
{
    Magnitude m;
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        m.negative = text[i] == '-';
        ++i;
    }
    // The prefix counts only when a hex digit follows it; "0x" alone reads as the digit 0.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && DigitValue(text[i + 2]) < 16)
        i += 2;
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i]);
        if (d >= base)
            break;
        if (!m.overflow) {
            m.value = m.value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            if (m.value > limit)
                m.overflow = true;
        }
    }
    return m;
}

} // namespace

std::int32_t ParseSigned32(std::string_view text, int base)
{
    const Magnitude m = Scan(text, base);
    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int32_t>::max();
    if (m.negative) {
        if (m.overflow || m.value > maxPositive + 1)
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(m.value));
    }
    if (m.overflow || m.value > maxPositive)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(m.value);
}

std::uint32_t ParseUnsigned32(std::string_view text, int base)
{
    const Magnitude m = Scan(text, base);
    if (m.overflow)
        return std::numeric_limits<std::uint32_t>::max();
    const auto value = static_cast<std::uint32_t>(m.value);
    return m.negative ? static_cast<std::uint32_t>(0u - value) : value;
}

std::string FormatHex(std::uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%x", static_cast<unsigned>(value));
    return buffer;
}

} // namespace settings
