#pragma once

#include <string>

namespace settings {

// Keeps a settings file that could not be parsed before defaults replace it: it is renamed
// to NAME.broken-YYYYMMDD-HHMMSS in its folder, and only the newest kMaxBrokenCopies such
// copies of NAME are kept. The file name of the copy, or empty when PATH is not a regular
// file or could not be renamed (the caller must then leave PATH alone).
inline constexpr int kMaxBrokenCopies = 3;
std::string KeepBrokenFile(const std::string& path);

} // namespace settings
