#pragma once

#include <string>

namespace kbctl {

// TEXT as it may be sent to a terminal: names come from files and devices, so control
// bytes (C0, DEL and the two-byte C1 characters, any of which can start a terminal escape)
// are shown as \xNN; everything else, including other UTF-8, is kept.
std::string TerminalText(const std::string& text);

} // namespace kbctl
