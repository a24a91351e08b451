#pragma once

#include "ui/controls/CoordButton.h"

#include <string>
#include <string_view>
#include <vector>

// Reader of the keyboard picture's coordinate file: a `positions` element with one child per key
// carrying id, va, name, rect ("x,y,w,h") and color (hexadecimal, framework colour layout).
// Readers are lenient: every attribute has a fallback, and an unreadable file gives no keys.
class CoordFile {
public:
    // The file named by the layout always lies in the application folder: a leading slash or
    // backslash does not make it absolute. Backslashes count as folder separators.
    static std::string ResolvePath(const std::string& applicationFolder, const std::string& coordFile);

    // Keys in document order; empty when the file cannot be read or parsed.
    static std::vector<CoordButton> Load(const std::string& path, std::uint32_t defaultColor);
    static std::vector<CoordButton> Parse(std::string_view xml, std::uint32_t defaultColor);

    // Spaces and '#' are dropped first; fallback when no hexadecimal number can be read.
    static std::uint32_t ParseColor(std::string_view text, std::uint32_t fallback);
    // Spaces are dropped first; numbers that cannot be read stay 0.
    static CoordRect ParseRect(std::string_view text);
    // Leading sign allowed, stops at the first non-digit; 0 when no digit can be read.
    static int ParseInt(std::string_view text);
};
