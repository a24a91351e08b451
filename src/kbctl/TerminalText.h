#pragma once

#include <string>

namespace kbctl {

// TEXT as it may be sent to a terminal: names come from files and devices, so control
// bytes (C0, DEL, the two-byte C1 characters and any byte outside a well-formed UTF-8
// sequence, such as a lone 0x9b, any of which can start a terminal escape) are shown as \xNN;
// everything else, including other UTF-8, is kept.
std::string TerminalText(const std::string& text);

} // namespace kbctl
