#pragma once

#include <string>

namespace platform {

// The folder of the running executable (from /proc/self/exe), without a trailing slash.
// Settings files, uires/ and driver/ live here.
std::string ApplicationFolder();

// The folder part of PATH: "." when it has none, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Joins a folder and a relative name with exactly one slash between them.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace platform
