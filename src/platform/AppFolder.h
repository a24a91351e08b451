#pragma once

#include <string>

namespace platform {

// The folder of the running executable (from /proc/self/exe), without a trailing slash.
// Settings files, uires/ and driver/ live here.
std::string ApplicationFolder();

// Joins a folder and a relative name with exactly one slash between them.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace platform
