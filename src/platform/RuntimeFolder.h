#pragma once

#include <string>

namespace platform {

// The per-user runtime folder: $XDG_RUNTIME_DIR/kbcompanion, or /tmp/kbcompanion-<uid>
// where no runtime directory is set. Created with mode 0700 on first use; returns an
// empty string when it cannot be created or is not owned by the user.
std::string RuntimeFolder();

// Which folder RuntimeFolder() uses, without creating or checking anything.
std::string RuntimeFolderPath();

// A sub-folder of the runtime folder (created 0700), or empty on failure.
std::string RuntimeSubFolder(const std::string& name);

// Creates DIR (and missing parents) with MODE; true when it exists as a directory afterwards.
bool MakeDirectories(const std::string& dir, unsigned mode);

} // namespace platform
