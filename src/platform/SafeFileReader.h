#pragma once

#include <cstddef>
#include <string>

namespace platform {

// How reading one file from outside the program went.
enum class ReadStatus {
    Read,           // the contents were read whole
    Missing,        // no file of that name
    NotRegularFile, // a symbolic link, folder, FIFO, socket or device: never read
    TooLarge,       // a regular file above the limit
    UntrustedPath,  // a link on the way to it belongs to (or leads to) another user
    Unreadable,     // any other failure (permissions, I/O error)
};

// The largest file read by default. A macro library with thousands of long macros stays far
// below it; anything larger is not the program's and is not read into memory.
inline constexpr std::size_t kMaxReadFileSize = 64u * 1024 * 1024;

// Reads PATH into CONTENTS, the one way every file from outside the program is read:
// - the file itself is never a link and must be a regular file, checked before the open and
//   again on the open descriptor (a name swapped for a FIFO in between is still refused);
// - the open never blocks (O_NONBLOCK), so a FIFO cannot hang the caller;
// - at most LIMIT bytes, checked before and while reading (the file may grow);
// - links higher in the path are followed only when the link and what it leads to belong to
//   root or to this user (a dotfile manager's ~/.config, a merged /usr); for root that means
//   root alone, so a user's link cannot point a root process anywhere.
// On failure CONTENTS is empty and REASON (when given) says why, for messages.
ReadStatus ReadFileSafely(const std::string& path, std::string& contents,
                          std::size_t limit = kMaxReadFileSize, std::string* reason = nullptr);

// The link check of ReadFileSafely for the folders of a path (the last name is not looked at).
// True when every link met on the way to FOLDER passes; REASON says which one did not.
bool FolderLinksTrusted(const std::string& folder, std::string* reason = nullptr);

// A short lower-case description of STATUS for messages ("not a regular file").
const char* DescribeReadStatus(ReadStatus status);

} // namespace platform
