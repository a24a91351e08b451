#pragma once

#include <string>

namespace settings {

// Keeps a settings file that could not be parsed before defaults replace it: it is renamed
// to NAME.broken-YYYYMMDD-HHMMSS in its folder, and only the newest kMaxBrokenCopies such
// copies of NAME are kept. The file name of the copy, or empty when PATH is not a regular
// file or could not be renamed (the caller must then leave PATH alone). MODE, when given,
// receives the file's permissions, for the fresh file that takes its place. Each kept file is
// recorded in KeptFiles, so the user hears of it.
inline constexpr int kMaxBrokenCopies = 3;
std::string KeepBrokenFile(const std::string& path, unsigned* mode = nullptr);

} // namespace settings
