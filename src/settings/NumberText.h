#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

// Lenient number reading for the settings files. Leading white space and a sign are
// accepted; base 16 also accepts a "0x"/"0X" prefix; conversion stops at the first
// character that is not a digit of the base; no digits give 0. The results behave like
// the C library's strtol/strtoul on a platform whose long is 32 bits wide, because the
// files were defined against that: the signed form clamps to the 32-bit range, the
// unsigned form gives 0xFFFFFFFF on overflow and wraps a negative value ("-1" reads as
// 4294967295).
std::int32_t ParseSigned32(std::string_view text, int base);
std::uint32_t ParseUnsigned32(std::string_view text, int base);

// Lower-case hexadecimal digits without a prefix ("7000e").
std::string FormatHex(std::uint32_t value);

} // namespace settings
