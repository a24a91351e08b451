#pragma once

#include <cstddef>
#include <string>

namespace settings {

// How reading one settings file went.
enum class ReadStatus {
    Read,           // the contents were read whole
    Missing,        // no file of that name
    NotRegularFile, // a symbolic link, folder, FIFO, socket or device: never opened for reading
    TooLarge,       // a regular file above kMaxSettingsFileSize
    Unreadable,     // any other failure (permissions, I/O error)
};

// The largest settings file read. A macro file with thousands of long macros stays far
// below it; anything larger is not the program's and is not read into memory.
inline constexpr std::size_t kMaxSettingsFileSize = 64u * 1024 * 1024;

// Reads PATH into CONTENTS. Symbolic links are not followed and only regular files are
// read; the open never blocks (a FIFO left at the name cannot hang start-up).
ReadStatus ReadSettingsFile(const std::string& path, std::string& contents,
                            std::size_t limit = kMaxSettingsFileSize);

// A short lower-case description of STATUS for messages ("not a regular file").
const char* DescribeReadStatus(ReadStatus status);

} // namespace settings
