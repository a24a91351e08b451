#pragma once

#include "platform/SafeFileReader.h"

#include <cstddef>
#include <string>

namespace settings {

// How reading one settings file went (the shared safe reader's answer).
using ReadStatus = platform::ReadStatus;

// The largest settings file read, and saved: a file above it could not be read back.
inline constexpr std::size_t kMaxSettingsFileSize = platform::kMaxReadFileSize;

// Reads PATH into CONTENTS through platform::ReadFileSafely: never a link at the name,
// regular files only, never blocking, at most LIMIT bytes; REASON says why it failed.
ReadStatus ReadSettingsFile(const std::string& path, std::string& contents,
                            std::size_t limit = kMaxSettingsFileSize, std::string* reason = nullptr);

// A short lower-case description of STATUS for messages ("not a regular file").
const char* DescribeReadStatus(ReadStatus status);

} // namespace settings
