#pragma once

#include "settings/FileLoadReport.h"
#include "settings/SettingsFileReader.h"

#include <string>

namespace settings {

// What loading one of the user's files leaves for the saves that follow, so that no save
// destroys data the load could not take in. A broken file is kept aside first (KeepBrokenFile)
// and its fresh replacement gets its permissions; a file that could not be read at all (no
// permission, an I/O error, a link of another user on its path), or one that could not be kept
// aside, is never replaced: every save of it fails with the reason.
class UserFileGuard {
public:
    // The load of PATH read and parsed the file: saves may replace it.
    void Loaded();

    // The load of PATH failed with READ and REASON, as LoadXmlFile told; fills REPORT.
    void LoadFailed(const std::string& path, ReadStatus read, const std::string& reason, FileLoadReport& report);

    // Empty when a save may replace the file, else why not.
    const std::string& Blocked() const { return blocked_; }

    // The permissions a new file gets (the broken file's), or -1 for the umask's.
    int NewFileMode() const { return newFileMode_; }

private:
    std::string blocked_;
    int newFileMode_ = -1;
};

} // namespace settings
