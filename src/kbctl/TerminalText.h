#pragma once

#include <cstddef>
#include <string>

namespace kbctl {

// TEXT as it may be sent to a terminal: names come from files and devices, so control
// bytes (C0, DEL, the two-byte C1 characters and any byte outside a well-formed UTF-8
// sequence, such as a lone 0x9b, any of which can start a terminal escape) are shown as \xNN;
// everything else, including other UTF-8, is kept.
std::string TerminalText(const std::string& text);

// The length of the well-formed UTF-8 sequence at TEXT[I] with its code point in CODEPOINT, or 0
// (a lone byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
size_t Utf8Sequence(const std::string& text, size_t i, unsigned& codePoint);

} // namespace kbctl
