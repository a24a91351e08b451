#pragma once

#include <string>

namespace platform {

// The per-user runtime folder: $XDG_RUNTIME_DIR/kbcompanion, or /tmp/kbcompanion-<uid>
// where no runtime directory is set. Created with mode 0700 on first use and checked before
// every use (a folder, not a link, owned by the user, private); returns an empty string when
// it cannot be created or is not the user's. Where the /tmp name is taken by someone else,
// FallbackRuntimeFolder takes a folder in the home instead.
std::string RuntimeFolder();

// The fallback without a runtime directory: SHARED_FOLDER/kbcompanion-<uid> when it is (or can
// be made) the user's and private, else HOME/.cache/kbcompanion-runtime; empty when neither is.
std::string FallbackRuntimeFolder(const std::string& sharedFolder, const std::string& home);

// Which folder RuntimeFolder() uses first, without creating or checking anything.
std::string RuntimeFolderPath();

// A sub-folder of the runtime folder (created 0700), or empty on failure.
std::string RuntimeSubFolder(const std::string& name);

// Creates DIR (and missing parents) with MODE; true when it exists as a directory afterwards.
bool MakeDirectories(const std::string& dir, unsigned mode);

} // namespace platform
